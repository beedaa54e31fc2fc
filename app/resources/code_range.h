// A range of program numbers that one family owns, and the checks the registry runs over
// the families at compile time.
#ifndef VELM_APP_RESOURCES_CODE_RANGE_H
#define VELM_APP_RESOURCES_CODE_RANGE_H

#include <cstddef>
#include <initializer_list>

struct CodeRange {
    int first;
    int last;

    constexpr bool Holds(int code) const { return code >= first && code <= last; }
    constexpr bool HoldsAll(std::initializer_list<int> codes) const {
        for (int c : codes)
            if (!Holds(c))
                return false;
        return true;
    }
    constexpr bool Meets(const CodeRange &other) const {
        return first <= other.last && other.first <= last;
    }
};

// True when no two numbers are the same (a window's control numbers).
constexpr bool AllDistinct(std::initializer_list<int> numbers) {
    for (const int *a = numbers.begin(); a != numbers.end(); ++a)
        for (const int *b = a + 1; b != numbers.end(); ++b)
            if (*a == *b)
                return false;
    return true;
}

// True when no two ranges share a number and each is well formed.
template <std::size_t N> constexpr bool NoneMeet(const CodeRange (&ranges)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (ranges[i].first > ranges[i].last)
            return false;
        for (std::size_t k = i + 1; k < N; ++k)
            if (ranges[i].Meets(ranges[k]))
                return false;
    }
    return true;
}

#endif
