// The help system: shows a help topic, found by number in the window file, in a modal
// window and returns when the user closes it. An unknown topic shows the default one;
// while a help window is up, asking for help again does nothing.
#ifndef VELM_PLATFORM_KIT_HELP_SYSTEM_H
#define VELM_PLATFORM_KIT_HELP_SYSTEM_H

namespace kit {

class Storage;
class WindowManager;

class HelpSystem {
  public:
    HelpSystem(const Storage &storage, WindowManager &windows, int defaultTopic);
    ~HelpSystem();
    HelpSystem(const HelpSystem &) = delete;
    HelpSystem &operator=(const HelpSystem &) = delete;

    // Shows the topic and runs its window until it is closed.
    void DisplayHelp(int topic);
    int DefaultTopic() const { return defaultTopic_; }

  private:
    void Show(int topic);
    const Storage &storage_;
    WindowManager &windows_;
    int defaultTopic_;
    bool showing_ = false;
};

} // namespace kit

#endif
