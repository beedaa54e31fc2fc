// Wiping secrets: a wipe the compiler may not remove, a small buffer and a string that wipe
// themselves when they go out of scope. Every copy of key material passes through these.
#ifndef VELM_SHARED_WIPE_H
#define VELM_SHARED_WIPE_H

#include <string.h>

#ifdef __cplusplus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

inline void SecureWipe(void *p, std::size_t n) {
    if (n > 0) // an empty buffer may have no address at all
        explicit_bzero(p, n);
}

// Wipes the whole buffer of a string, not only its text, and empties it.
template <class Char> void WipeString(std::basic_string<Char> &s) {
    SecureWipe(s.data(), s.capacity() * sizeof(Char));
    s.clear();
}

// A fixed-size secret that is zeroed on construction and wiped on destruction.
template <std::size_t N> struct SecretBytes {
    std::uint8_t b[N] = {};
    SecretBytes() = default;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    ~SecretBytes() { SecureWipe(b, N); }
    std::uint8_t *data() { return b; }
    const std::uint8_t *data() const { return b; }
    static constexpr std::size_t size() { return N; }
    std::uint8_t &operator[](std::size_t i) { return b[i]; }
    const std::uint8_t &operator[](std::size_t i) const { return b[i]; }
};

// A plain value (a key record, say) that is zeroed on construction and wiped on destruction.
template <class T> struct Wiped {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    Wiped() = default;
    Wiped(const Wiped &) = delete;
    Wiped &operator=(const Wiped &) = delete;
    ~Wiped() { SecureWipe(&value, sizeof value); }
};

// A string holding a password, a pass phrase or key digits. Its room is taken on the heap
// when it is made, so a text that stays within that room never moves and leaves no copy
// behind; the whole buffer is wiped when the text is cleared and when the string goes.
// Work on the text through str(): an edit that outgrows the room leaves the old buffer
// unwiped, so give the room the longest text needs.
template <class Char> class BasicSecretString {
  public:
    static constexpr std::size_t kDefaultRoom = 64;

    explicit BasicSecretString(std::size_t room = kDefaultRoom) { Reserve(room); }
    // Copies the text and wipes the source, so that no copy of it is left unwiped.
    explicit BasicSecretString(std::basic_string<Char> &&text, std::size_t room = kDefaultRoom) {
        Reserve(std::max(room, text.size()));
        text_.append(text);
        WipeString(text);
    }
    BasicSecretString(BasicSecretString &&other) : BasicSecretString(std::move(other.text_)) {}
    BasicSecretString(const BasicSecretString &) = delete;
    BasicSecretString &operator=(const BasicSecretString &) = delete;
    BasicSecretString &operator=(BasicSecretString &&) = delete;
    ~BasicSecretString() { WipeString(text_); }

    std::basic_string<Char> &str() { return text_; }
    const std::basic_string<Char> &str() const { return text_; }
    std::basic_string_view<Char> view() const { return text_; }
    const Char *data() const { return text_.data(); }
    const Char *c_str() const { return text_.c_str(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // Replaces the text within the buffer (which grows only for a longer text).
    void Assign(std::basic_string_view<Char> text) {
        Wipe();
        if (text.size() > text_.capacity())
            Reserve(text.size());
        text_.append(text);
    }
    // Wipes the text; the room stays.
    void Wipe() { WipeString(text_); }

    friend bool operator==(const BasicSecretString &a, std::basic_string_view<Char> b) {
        return a.view() == b;
    }

  private:
    void Reserve(std::size_t room) {
        // More than a string holds inside itself, so the text is never kept in the object.
        const std::size_t inside = std::basic_string<Char>().capacity();
        std::basic_string<Char> fresh;
        fresh.reserve(std::max(room, inside + 1));
        WipeString(text_);
        text_.swap(fresh);
    }

    std::basic_string<Char> text_;
};

using SecretString = BasicSecretString<char>;
using SecretChars = BasicSecretString<char32_t>;
#endif

#endif
