// The event manager: one queue of at most 100 events in front of the display's input.
// Get takes the oldest queued event, else waits for input; Put appends at the end.
// When the input has ended for good, every Get yields KIT_EXIT with RAW_HANGUP.
#ifndef VELM_PLATFORM_KIT_EVENT_MANAGER_H
#define VELM_PLATFORM_KIT_EVENT_MANAGER_H

#include "platform/kit/event.h"

#include <cstddef>
#include <deque>

namespace kit {

class Display;

class EventManager {
  public:
    static constexpr std::size_t kDefaultQueueSize = 100;

    explicit EventManager(Display &display, std::size_t queueSize = kDefaultQueueSize);
    ~EventManager();
    EventManager(const EventManager &) = delete;
    EventManager &operator=(const EventManager &) = delete;

    // The next event: from the queue, else from the display. With wait false and nothing
    // there, returns -1 and leaves `event` cleared; else 0.
    int Get(Event &event, bool wait = true);
    // Appends an event; false (and the event is dropped) when the queue is full.
    bool Put(const Event &event);
    std::size_t Pending() const { return queue_.size(); }
    std::size_t Capacity() const { return capacity_; }
    Display &GetDisplay() { return display_; }

  private:
    Display &display_;
    std::size_t capacity_;
    std::deque<Event> queue_;
    bool ended_ = false;
};

// Turns a keystroke into the logical code the whole program sees (F1 is KIT_HELP,
// Ctrl+C is KIT_EXIT with RAW_EXIT_KEY); other events are left as they are.
void MapKeystroke(Event &event);

} // namespace kit

#endif
