// How the page packs one input event into a 32-bit number for the player; the player's header is made from
// this table at build time (web/event-header.mjs), so both sides read the same bits.
// Spoken: the page's voice has finished the page whose number (its low 16 bits) is the code.
// Action: the player is to perform its action whose row in the player's table of actions is the code;
// ActionOff: an action that lasts (skip) is to end.
// Pointer: the pointer's place over the picture; Wheel: the wheel's notches (see EventBits for both).
// KeyTaken: a key the page took for itself (Ctrl+C, V) went down: no key of the game's, but it joins a held
// Ctrl as the C of Ctrl+C does, so that the chord starts no skip.
// PadDown, PadUp: a game controller's button (the code: 1 A, 2 B, 3 X, 4 Y, 5 Back, 6 Start, 7 and 8 the
// left and right shoulder, 9 to 12 the D-pad up, down, left, right) went down or up.
export const EventKind = { KeyDown: 1, KeyUp: 2, Mouse: 3, Close: 4, Blur: 5, Spoken: 6, Action: 7, PadDown: 8, PadUp: 9, ActionOff: 10,
  Pointer: 11, Wheel: 12, KeyTaken: 13 };
// Bit positions: the key code or mouse button below CodeBits, the kind at KindShift (KindMask wide), then
// the modifiers and the key's repeat. A pointer's place takes the 24 bits below the kind, PointerBits each
// for X (low) and Y; a wheel's notches are the code as a signed 16-bit number (positive: up).
export const EventBits = { CodeBits: 16, KindShift: 24, KindMask: 0x0F, Shift: 28, Ctrl: 29, Alt: 30, Repeat: 31,
  PointerBits: 12 };

export function Pack(Kind, Code, Shift = false, Ctrl = false, Alt = false, Repeat = false) {
  const B = EventBits;
  return ((Kind << B.KindShift) | (Shift ? 1 << B.Shift : 0) | (Ctrl ? 1 << B.Ctrl : 0) | (Alt ? 1 << B.Alt : 0) |
    (Repeat ? 1 << B.Repeat : 0) | (Code & ((1 << B.CodeBits) - 1))) | 0;
}

// The pointer over client-area pixel (X, Y), each clamped to what PointerBits hold.
export function PackPointer(X, Y) {
  const Most = (1 << EventBits.PointerBits) - 1;
  const Clamp = (Value) => Math.max(0, Math.min(Most, Math.floor(Value) || 0));
  return ((EventKind.Pointer << EventBits.KindShift) | (Clamp(Y) << EventBits.PointerBits) | Clamp(X)) | 0;
}

// Steps notches of the wheel, positive away from the user (up).
export function PackWheel(Steps) {
  return Pack(EventKind.Wheel, Math.max(-32768, Math.min(32767, Math.trunc(Steps))) & 0xFFFF);
}
