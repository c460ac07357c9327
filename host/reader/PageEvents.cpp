// The page shown now and the listeners told of each.
#include "host/reader/PageEvents.h"

#include <utility>

#include "text/Cp949.h"

std::string ShownText(std::string_view Cp949Text) {
  const size_t First = Cp949Text.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos) return {};
  return Cp949ToUtf8(Cp949Text.substr(First, Cp949Text.find_last_not_of(" \t\r\n") - First + 1));
}

std::string TTranslatedPage::Lines() const {
  std::string Out;
  for (const std::string* Part : {&Printed, &Name, &Text})
    if (!Part->empty()) Out += (Out.empty() ? "" : "\n") + *Part;
  return Out;
}

int TPageEvents::Listen(TPageListener Listener) {
  Listeners.push_back({NextId, std::move(Listener)});
  return NextId++;
}

void TPageEvents::Forget(int Id) {
  std::erase_if(Listeners, [Id](const TEntry& Entry) { return Entry.Id == Id; });
}

bool HasText(const TShownPage& Page) {
  return Page.Kind == TWaitKind::Dialog || !ShownText(Page.Printed).empty();
}

void TPageEvents::Begin(TShownPage Page) { Current = std::move(Page); }

void TPageEvents::Tell() {
  if (HasText(Current)) WithText = Current;
  // Copied: a listener may forget itself while it is told, and the page is the one told.
  const std::vector<TEntry> Now = Listeners;
  const TShownPage Page = Current;
  for (const TEntry& Entry : Now) Entry.Listener(Page);
}

void TPageEvents::Clear() { Current = WithText = {}; }
