// The player's side of the page's reading aids: each shown page goes to the page (its live region, its
// voice, its copy), and auto-advance waits while the page's voice speaks it.
#pragma once

#include <memory>

class TPlayer;

// Connects the player's page events and wait policies to the page for as long as the returned object lives.
class TWebReading {
 public:
  explicit TWebReading(TPlayer& Player);
  ~TWebReading();
  TWebReading(const TWebReading&) = delete;
  TWebReading& operator=(const TWebReading&) = delete;

 private:
  class TImpl;
  std::unique_ptr<TImpl> Impl;
};
