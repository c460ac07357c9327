// Game controllers in the page: while one is connected its buttons are read once a display frame and go to
// the player as the desktop's controllers do (A goes on, B the menu, the shoulders skip and auto, the D-pad
// moves on the player's screens). Nothing is polled while no controller is connected.
import { EventKind, Pack } from './events.js';
import { Queue } from './input.js';

// The browser's standard layout (buttons by index) to the player's button numbers (events.js).
const StandardButtons = { 0: 1, 1: 2, 2: 3, 3: 4, 8: 5, 9: 6, 4: 7, 5: 8, 12: 9, 13: 10, 14: 11, 15: 12 };

// Returns { Polling() } for tests.
export function ListenForGamepads() {
  const Held = new Map();  // pad index -> Set of the player's button numbers held
  let Frame = 0;

  const Send = (Button, Down) => Queue.Post(Pack(Down ? EventKind.PadDown : EventKind.PadUp, Button));

  const Connected = () => Array.from(navigator.getGamepads ? navigator.getGamepads() : []).filter(Boolean);

  const Poll = () => {
    Frame = 0;
    const Pads = Connected();
    const Present = new Set();
    for (const Pad of Pads) {
      Present.add(Pad.index);
      const Was = Held.get(Pad.index) || new Set();
      const Now = new Set();
      for (const [Index, Button] of Object.entries(StandardButtons)) {
        const State = Pad.buttons[Index];
        if (State && (State.pressed || State.value > 0.5)) Now.add(Button);
      }
      for (const Button of Now) if (!Was.has(Button)) Send(Button, true);
      for (const Button of Was) if (!Now.has(Button)) Send(Button, false);
      Held.set(Pad.index, Now);
    }
    // A pad that went away lets go of what it held.
    for (const [Index, Was] of Held) {
      if (Present.has(Index)) continue;
      for (const Button of Was) Send(Button, false);
      Held.delete(Index);
    }
    if (Pads.length > 0) Frame = requestAnimationFrame(Poll);
  };

  const Start = () => { if (!Frame) Frame = requestAnimationFrame(Poll); };
  window.addEventListener('gamepadconnected', Start);
  // The last frame's poll sees the pad gone, lets go of its buttons and stops.
  window.addEventListener('gamepaddisconnected', Start);
  if (Connected().length > 0) Start();
  return { Polling: () => Frame !== 0 };
}
