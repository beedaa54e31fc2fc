// The storage: reads the window file (JSON) and builds windows by name, binding user
// functions and sort functions by the names the definitions give through a table the
// program fills. Every failure is an error code (STORAGE_E_*), never an exception.
#ifndef VELM_PLATFORM_KIT_STORAGE_H
#define VELM_PLATFORM_KIT_STORAGE_H

#include "platform/kit/object.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Window;

// The program-wide table of functions a window definition may name.
void RegisterUserFunction(std::string_view name, UserFunction function);
void RegisterCompareFunction(std::string_view name, CompareFunction function);
UserFunction FindUserFunction(std::string_view name);
CompareFunction FindCompareFunction(std::string_view name);

struct HelpTopic {
    std::string title;
    std::string text;
};

class Storage {
  public:
    // Opens and checks the window file: it must be well-formed, every definition must
    // build, and every name in `required` must be defined. Error() tells the outcome.
    explicit Storage(const std::string &path, const std::vector<std::string> &required = {});
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    // 0, or the STORAGE_E_* code of the first failure.
    int Error() const { return error_; }
    // A short English description of the failure, for diagnostics.
    const std::string &ErrorText() const { return errorText_; }

    bool Holds(std::string_view name) const;
    // Builds the definition `name` into `window` (its flags, place, texts, children).
    // Returns 0 or a STORAGE_E_* code; on failure the window is left empty.
    int Build(std::string_view name, Window &window) const;
    // A new window built from the definition, or nullptr.
    std::unique_ptr<Window> Load(std::string_view name) const;
    // The help topic of that number, or nullptr.
    const HelpTopic *Topic(int number) const;

  private:
    struct Definitions;
    std::unique_ptr<Definitions> defs_;
    int error_ = 0;
    std::string errorText_;
};

} // namespace kit

#endif
