// Touch on the picture: a tap is a left click where the finger was (beside the picture, a right click: back
// out of the player's screens), a vertical swipe turns the wheel (down: the history, and within it earlier
// pages), a long press or a tap of two fingers opens the page's menu. Two fingers that move are the
// browser's: zoom stays the reader's.
import { OnGame, PixelAt, PostClick, PostWheel } from './input.js';

export const LongPressMilliseconds = 500;
export const TwoFingerTapMilliseconds = 600;
// How far a finger may wander and still tap (CSS pixels), and how far a swipe goes for one wheel notch.
export const TapSlop = 12;
export const PixelsPerStep = 40;

// Options: { Perform(Id) }: a gesture asks for an action of the player's table by its id (the menu).
export function FollowGestures(Stage, Screen, Options) {
  const Fingers = new Map();  // pointerId -> { X, Y } where it went down
  let Gesture = null;         // { StartX, StartY, StartAt, Most, Moved, Swiped, Done, StepY, Timer }

  const End = () => {
    if (Gesture) clearTimeout(Gesture.Timer);
    Gesture = null;
  };
  const Touch = (Event) => Event.pointerType === 'touch' || Event.pointerType === 'pen';
  // The click the browser makes of a finger lifted after a long press would land on the menu just opened
  // under it: the next click within a moment of the lift goes nowhere.
  let SwallowUntil = 0;
  const Swallow = () => { SwallowUntil = Infinity; };
  window.addEventListener('click', (Event) => {
    if (performance.now() > SwallowUntil) return;
    SwallowUntil = 0;
    Event.preventDefault();
    Event.stopImmediatePropagation();
  }, true);

  Stage.addEventListener('pointerdown', (Event) => {
    if (!Touch(Event) || !OnGame(Stage, Screen, Event)) return;
    Event.preventDefault();
    Fingers.set(Event.pointerId, { X: Event.clientX, Y: Event.clientY });
    if (!Gesture) {
      Gesture = { StartX: Event.clientX, StartY: Event.clientY, StartAt: performance.now(), Most: 1, Moved: false,
        Swiped: false, Done: false, StepY: Event.clientY, Timer: 0 };
      const Held = Gesture;
      Held.Timer = setTimeout(() => {
        if (Gesture !== Held || Held.Moved || Held.Most > 1) return;
        Held.Done = true;
        Options.Perform('menu');
        Swallow();
      }, LongPressMilliseconds);
      return;
    }
    Gesture.Most = Math.max(Gesture.Most, Fingers.size);
    clearTimeout(Gesture.Timer);
  });

  Stage.addEventListener('pointermove', (Event) => {
    const Finger = Fingers.get(Event.pointerId);
    if (!Touch(Event) || !Finger || !Gesture || Gesture.Done) return;
    const Away = Math.hypot(Event.clientX - Finger.X, Event.clientY - Finger.Y);
    if (Away <= TapSlop) return;
    Gesture.Moved = true;
    clearTimeout(Gesture.Timer);
    if (Gesture.Most > 1) return;  // a pinch or a two-finger pan: the browser's
    const Down = Event.clientY - Gesture.StartY;
    const Across = Event.clientX - Gesture.StartX;
    if (!Gesture.Swiped && Math.abs(Down) <= Math.abs(Across)) return;
    Gesture.Swiped = true;
    const Steps = Math.trunc((Event.clientY - Gesture.StepY) / PixelsPerStep);
    if (!Steps) return;
    Gesture.StepY += Steps * PixelsPerStep;
    PostWheel(Steps);  // a finger drawn down pulls earlier pages into view: the wheel turned up
  });

  const Lift = (Event, Cancelled) => {
    if (!Fingers.delete(Event.pointerId) || !Gesture) return;
    if (Cancelled) Gesture.Done = true;
    if (Fingers.size > 0) return;
    const Ended = Gesture;
    End();
    if (SwallowUntil === Infinity) SwallowUntil = performance.now() + 600;
    if (Ended.Done || Ended.Moved) return;
    if (Ended.Most > 1) {
      if (performance.now() - Ended.StartAt <= TwoFingerTapMilliseconds) {
        Options.Perform('menu');
        SwallowUntil = performance.now() + 600;
      }
      return;
    }
    const Place = PixelAt(Screen, Ended.StartX, Ended.StartY);
    PostClick(Place ? 1 : 2, Place);
  };
  Stage.addEventListener('pointerup', (Event) => Lift(Event, false));
  Stage.addEventListener('pointercancel', (Event) => Lift(Event, true));
}
