// The Windows virtual-key codes of SDL's keys, as the scripts expect them.
#include <SDL_keyboard.h>

#include "desktop/SdlWindow.h"

namespace {

// Turns an SDL key into a Windows virtual-key code by two look-ups: first the keycode, which
// follows the user's layout, then the scancode, which is the key's place on the keyboard. Each
// look-up answers 0 for a key it does not know; that 0 sends VirtualKeyOf on to the next step and
// in the end to KeyWithoutCode. The scancode look-up falls back on the keycode one for places it
// does not list. No state is kept, so the result depends on the two arguments alone.
uint16_t FromKeycode(SDL_Keycode Key) {
  // SDL names letter keys by their lower-case character, the virtual-key codes by the capital: 'c'
  // is 2 past 'a' and gives 67.
  if (Key >= SDLK_a && Key <= SDLK_z) return static_cast<uint16_t>('A' + (Key - SDLK_a));
  if (Key >= SDLK_0 && Key <= SDLK_9) return static_cast<uint16_t>('0' + (Key - SDLK_0));
  if (Key >= SDLK_F1 && Key <= SDLK_F12) return static_cast<uint16_t>(112 + (Key - SDLK_F1));
  // SDL numbers F13 to F24 apart from F1 to F12, so one range cannot span both; the results still
  // run on, F12 giving 123 and F13 124.
  if (Key >= SDLK_F13 && Key <= SDLK_F24) return static_cast<uint16_t>(124 + (Key - SDLK_F13));
  // SDL puts keypad 0 after keypad 9, while its code 96 comes before that of keypad 1; hence its
  // own case below.
  if (Key >= SDLK_KP_1 && Key <= SDLK_KP_9) return static_cast<uint16_t>(97 + (Key - SDLK_KP_1));
  switch (Key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_CLEAR:
      return 12;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_LSHIFT:
    // Left and right Shift, Ctrl and Alt share one code each, so the side is lost here.
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_SELECT:
      return 41;
    case SDLK_PRINTSCREEN:
      return 44;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_HELP:
      return 47;
    case SDLK_LGUI:
      return 91;
    case SDLK_RGUI:
      return 92;
    case SDLK_APPLICATION:
    case SDLK_MENU:
      return 93;
    case SDLK_KP_0:
      return 96;
    case SDLK_KP_MULTIPLY:
      return 106;
    case SDLK_KP_PLUS:
      return 107;
    case SDLK_KP_MINUS:
      return 109;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
      return 110;
    case SDLK_KP_DIVIDE:
      return 111;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    case SDLK_SCROLLLOCK:
      return 145;
    // The punctuation codes from here to the quote stand again in FromScancode, for layouts that
    // give these keys other characters; a change belongs in both.
    case SDLK_SEMICOLON:
      return 186;
    case SDLK_EQUALS:
      return 187;
    case SDLK_COMMA:
      return 188;
    case SDLK_MINUS:
      return 189;
    case SDLK_PERIOD:
      return 190;
    case SDLK_SLASH:
      return 191;
    case SDLK_BACKQUOTE:
      return 192;
    case SDLK_LEFTBRACKET:
      return 219;
    case SDLK_BACKSLASH:
      return 220;
    case SDLK_RIGHTBRACKET:
      return 221;
    case SDLK_QUOTE:
      return 222;
    // Keys beyond the typewriter's, by the code of the key that does the same.
    case SDLK_CANCEL:
      return 3;
    case SDLK_EXECUTE:
      return 43;
    case SDLK_SLEEP:
      return 95;
    case SDLK_KP_COMMA:
      return 108;
    case SDLK_KP_EQUALS:
      return 146;
    case SDLK_AC_BACK:
      return 166;
    case SDLK_AC_FORWARD:
      return 167;
    case SDLK_AC_REFRESH:
      return 168;
    case SDLK_AC_STOP:
      return 169;
    case SDLK_AC_SEARCH:
      return 170;
    case SDLK_AC_BOOKMARKS:
      return 171;
    case SDLK_AC_HOME:
      return 172;
    case SDLK_MUTE:
    case SDLK_AUDIOMUTE:
      return 173;
    case SDLK_VOLUMEDOWN:
      return 174;
    case SDLK_VOLUMEUP:
      return 175;
    case SDLK_AUDIONEXT:
      return 176;
    case SDLK_AUDIOPREV:
      return 177;
    case SDLK_AUDIOSTOP:
      return 178;
    case SDLK_AUDIOPLAY:
      return 179;
    case SDLK_MAIL:
      return 180;
    case SDLK_MEDIASELECT:
      return 181;
    case SDLK_COMPUTER:
      return 182;
    case SDLK_CALCULATOR:
      return 183;
    case SDLK_CRSEL:
      return 247;
    case SDLK_EXSEL:
      return 248;
    default:
      return 0;
  }
}

// For layouts whose keys produce other characters (a Korean layout gives Hangul jamo): the US position.
uint16_t FromScancode(SDL_Scancode Code) {
  if (Code >= SDL_SCANCODE_A && Code <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + (Code - SDL_SCANCODE_A));
  // SDL's digit positions run from 1 to 9 and then 0, so 0 has its own case.
  if (Code >= SDL_SCANCODE_1 && Code <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + (Code - SDL_SCANCODE_1));
  switch (Code) {
    case SDL_SCANCODE_0:
      return '0';
    // This key and the next three have no case in FromKeycode and are found by position alone.
    case SDL_SCANCODE_LANG1:
      return 21;  // Hangul/English toggle
    case SDL_SCANCODE_LANG2:
      return 25;  // Hanja
    case SDL_SCANCODE_INTERNATIONAL4:
      return 28;  // Henkan (convert)
    case SDL_SCANCODE_INTERNATIONAL5:
      return 29;  // Muhenkan (no conversion)
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_GRAVE:
      return 192;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    case SDL_SCANCODE_APOSTROPHE:
      return 222;
    default:
      // The macro builds the keycode SDL gives keys named by position, such as the arrows or F1,
      // so the table above serves for them too.
      return FromKeycode(SDL_SCANCODE_TO_KEYCODE(Code));  // keys without a character
  }
}

}  // namespace

uint16_t VirtualKeyOf(int SdlKeycode, int SdlScancode) {
  // The layout's character goes before the position: where a French layout has 'a' at the US Q,
  // the result is 65, not 81.
  if (const uint16_t Code = FromKeycode(static_cast<SDL_Keycode>(SdlKeycode))) return Code;
  // A Korean layout may give the A key as the jamo U+3141, which the keycode look-up answers with
  // 0; its position then gives 65.
  if (const uint16_t Code = FromScancode(static_cast<SDL_Scancode>(SdlScancode))) return Code;
  return KeyWithoutCode;
}
