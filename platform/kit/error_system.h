// The error system: how the kit itself reports a fault of the user's input (a key a
// field does not take): a beep, and for a text a small modal window.
#ifndef VELM_PLATFORM_KIT_ERROR_SYSTEM_H
#define VELM_PLATFORM_KIT_ERROR_SYSTEM_H

#include <string_view>

namespace kit {

class WindowManager;

class ErrorSystem {
  public:
    explicit ErrorSystem(WindowManager &windows);
    ~ErrorSystem();
    ErrorSystem(const ErrorSystem &) = delete;
    ErrorSystem &operator=(const ErrorSystem &) = delete;

    void Beep();
    // Shows the text in a modal window titled "Fehler" until the user closes it.
    void ReportError(std::string_view text);

  private:
    WindowManager &windows_;
};

} // namespace kit

#endif
