// The page's window system: the picture on a canvas, input from the page, waits that yield to the browser.
#pragma once

#include <memory>

#include "platform/Window.h"

// The window system of the page (see page/bridge.js, which owns the canvas, and page/input.js, which queues the events).
std::unique_ptr<TWindowSystem> CreateWebWindowSystem();
