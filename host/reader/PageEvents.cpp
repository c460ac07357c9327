// The listeners of the pages shown.
#include "host/reader/PageEvents.h"

#include <utility>

int TPageEvents::Listen(TPageListener Listener) {
  Listeners.push_back({NextId, std::move(Listener)});
  return NextId++;
}

void TPageEvents::Forget(int Id) {
  std::erase_if(Listeners, [Id](const TEntry& Entry) { return Entry.Id == Id; });
}

void TPageEvents::Tell(const TShownPage& Page) const {
  // Copied: a listener may forget itself while it is told.
  const std::vector<TEntry> Now = Listeners;
  for (const TEntry& Entry : Now) Entry.Listener(Page);
}
