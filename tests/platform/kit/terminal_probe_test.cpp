/*
 * Checks which verdict the display's probe gives for different values of TERM. Each case sets the
 * variable through a guard object, probes, and has the old state back before the next case starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kit/terminal_display.h"

namespace {

using kit::TerminalType;

// Remembers whether TERM was set at all, so that a variable that was not set is removed again
// instead of staying behind with a test value.
class TermVariable {
  public:
    explicit TermVariable(const char *value) {
        if (const char *old = std::getenv("TERM"))
            old_ = old;
        ::setenv("TERM", value, 1);
    }
    ~TermVariable() {
        if (old_)
            ::setenv("TERM", old_->c_str(), 1);
        else
            ::unsetenv("TERM");
    }

  private:
    std::optional<std::string> old_;
};

TEST(TerminalProbe, RefusesTerminalsThatCannotPlaceTheCursor) {
    const struct {
        const char *term;
        TerminalType type;
    } cases[] = {
        {"xterm", TerminalType::Usable},
        {"vt100", TerminalType::Usable},
        {"tmux-256color", TerminalType::Usable},
        {"dumb", TerminalType::NoCursorAddressing},
        {"no-such-terminal", TerminalType::Unknown},
    };
    for (const auto &c : cases) {
        TermVariable term(c.term);
        EXPECT_EQ(kit::TerminalDisplay::Probe(), c.type) << c.term;
    }
}

} // namespace
