// The reader's comforts: keys and screens of the player's own, saves taken and resumed at a page's wait.
#include "host/Comforts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>

#include "base/Faults.h"
#include "host/Dialog.h"
#include "host/Player.h"
#include "host/SaveFiles.h"
#include "host/reader/Actions.h"
#include "platform/Canvas.h"
#include "platform/VirtualKeys.h"

namespace {

// The overlay never grows beyond this on a side, whatever size a script gives its display.
constexpr int MaxOverlaySide = 2048;
constexpr int ThumbnailWidth = SaveThumbnailWidth;
constexpr int ThumbnailHeight = SaveThumbnailHeight;
constexpr size_t SummaryBytes = 60;
constexpr int HistoryLineHeight = 18;
constexpr int HistoryScrollStep = 3;  // lines a notch of the wheel moves
constexpr int SlotRows = 5;
constexpr int TitleHeight = 34;

struct TRgba {
  uint8_t R, G, B, A;
};
constexpr TRgba Panel{16, 18, 30, 225};
constexpr TRgba Card{40, 44, 66, 235};
constexpr TRgba Chosen{84, 96, 150, 245};
constexpr TRgba Box{0, 0, 0, 190};
constexpr TColor TitleColor{255, 230, 50};
constexpr TColor TextColor{240, 240, 240};
constexpr TColor NameColor{255, 230, 50};
constexpr TColor DimColor{170, 170, 185};

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
  return Text;
}

void Fill(TBitmap& Target, int X, int Y, int Width, int Height, TRgba Color) {
  const int Left = std::clamp(X, 0, Target.Width());
  const int Right = std::clamp(X + Width, 0, Target.Width());
  const int Top = std::clamp(Y, 0, Target.Height());
  const int Bottom = std::clamp(Y + Height, 0, Target.Height());
  for (int Row = Top; Row < Bottom; ++Row) {
    uint8_t* P = Target.ScanLine(Row) + static_cast<size_t>(Left) * 4;
    for (int Column = Left; Column < Right; ++Column, P += 4) {
      P[0] = Color.B;
      P[1] = Color.G;
      P[2] = Color.R;
      P[3] = Color.A;
    }
  }
}

// The picture made small for a slot: each thumbnail pixel the average of the pixels it covers.
TBitmap Thumbnail(const TBitmap& Picture) { return Resampled(Picture, ThumbnailWidth, ThumbnailHeight); }

// The first words of a text, cut on a character's edge.
std::string Summary(std::string_view Text) {
  Text = TrimBlanks(Text);
  if (Text.size() <= SummaryBytes) return std::string(Text);
  return std::string(Text.substr(0, CutLength(Text, SummaryBytes))) + "...";
}

std::string LocalTime(int64_t Seconds) {
  const std::time_t Time = static_cast<std::time_t>(Seconds);
  std::tm Local{};
  char Text[32] = "";
  if (localtime_r(&Time, &Local) != nullptr) std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M", &Local);
  return Text;
}

TCanvas TextCanvas(TBitmap& Target, TColor Color, int Size, bool Bold) {
  TCanvas Canvas(Target);
  Canvas.Font = {Color, Size, Bold};
  Canvas.BrushStyle = TBrushStyle::Clear;
  return Canvas;
}

// The text cut to fit Width pixels, on a character's edge.
std::string Fitted(TCanvas& Canvas, std::string_view Text, int Width) {
  if (Canvas.TextWidth(Text) <= Width) return std::string(Text);
  const std::vector<std::string> Lines =
      WrapDialogText(Text, Width, [&Canvas](std::string_view Part) { return Canvas.TextWidth(Part); });
  return Lines.empty() ? std::string() : Lines.front();
}

}  // namespace

uint64_t AutoDelay(TWaitKind Kind, std::string_view Cp949Text) {
  if (Kind != TWaitKind::Dialog) return AutoPageMilliseconds;
  const std::string_view Text = TrimBlanks(Cp949Text);
  uint64_t Characters = 0;
  for (size_t I = 0; I < Text.size(); I += static_cast<unsigned char>(Text[I]) >= 128 ? 2 : 1) ++Characters;
  return AutoPageMilliseconds + AutoCharacterMilliseconds * Characters;
}

TComforts::TComforts(TPlayer& Player) : Player(Player), Form(Player.Form) {
  Player.WaitPolicies.Add(ScreenPolicy);
  Player.WaitPolicies.AddLast(SkipPolicy);
  Player.WaitPolicies.AddLast(AutoPolicy);
}

TComforts::~TComforts() {
  Player.WaitPolicies.Remove(AutoPolicy);
  Player.WaitPolicies.Remove(SkipPolicy);
  Player.WaitPolicies.Remove(ScreenPolicy);
}

// ---- The run and the saves.

void TComforts::Play(const std::string& FileName) {
  ScriptFile = FileName;
  if (!HashScriptFile(FileName, ScriptHash, ScriptSize)) ScriptHash = ScriptSize = 0;
  try {
    Seen.Open(Folder(), ScriptHash, ScriptSize);
  } catch (const std::exception& Fault) {
    Seen.Open({}, ScriptHash, ScriptSize);  // read pages kept for this run only
    std::fprintf(stderr, "vek: the pages read are not remembered: %s\n", Fault.what());
  }
  ToldOfSeen();
  if (Pending) {
    const TSaveGame Save = std::move(*Pending);
    Pending.reset();
    Resume(Save, FileName);
  } else {
    HistoryPages.clear();
    Player.RunScriptFile(FileName);
  }
}

void TComforts::RunEnded() {
  // Whatever ends the run, skip's marker goes: no wait or fade is left to take it away.
  SkipBlocked = false;
  if (SkipShown) {
    SkipShown = false;
    Redraw();
  }
}

void TComforts::Resume(const TSaveGame& Save, const std::string& FileName) {
  TVEK& Engine = *Player.ScriptEngine;
  Engine.LoadScript(FileName);
  Engine.ResetScript();
  RestoreSnapshot(Engine, Save.Engine);
  if (!Engine.Background) Engine.Background = std::make_unique<TBitmap>();
  *Engine.Background = Save.Background;
  Player.DialogClip = Save.DialogClip;
  Player.DialogName = Save.DialogName;
  Player.DialogText = Save.DialogText;
  Form.MainImage.Restore(Save.ImageWidth, Save.ImageHeight, Save.HasPicture ? &Save.Picture : nullptr,
                         Save.Font, Save.BrushStyle);
  HistoryPages = Save.History;
  Redraw();
  // The page waits again, as it did when it was saved; then the rest of its command, and the run goes on.
  ResumingPage = true;
  Player.WaitForInput(Save.Wait);
  if (Save.Wait == TWaitKind::Dialog) {
    Player.DialogName.clear();
    Player.DialogText.clear();
  }
  Player.RunToEnd();
}

std::filesystem::path TComforts::Folder() {
  if (SaveFolder.empty()) SaveFolder = GameSaveFolder(std::filesystem::current_path(), ScriptFile);
  return SaveFolder;
}

std::string TComforts::CannotSave() const {
  if (!Waiting) return "Saving works while a page waits for a key or a click.";
  if (Player.ScriptEngine == nullptr || Player.ScriptEngine->BracketDepth > 0)
    return "This page cannot be saved: it waits inside a bracket [ ], and the rest of that statement "
           "could not be resumed.";
  return {};
}

TSaveGame TComforts::Capture() const {
  TSaveGame Save;
  Save.ScriptHash = ScriptHash;
  Save.ScriptSize = ScriptSize;
  Save.SavedAt = static_cast<int64_t>(std::time(nullptr));
  Save.Wait = *Waiting;
  const bool Dialog = !TrimBlanks(Player.DialogText).empty() || HistoryPages.empty();
  Save.Summary = Summary(Dialog ? Player.DialogText : HistoryPages.back().Text);
  Save.Engine = TakeSnapshot(*Player.ScriptEngine);
  TImage& Image = Form.MainImage;
  Save.ImageWidth = Image.Width();
  Save.ImageHeight = Image.Height();
  Save.HasPicture = Image.HasPicture();
  if (Save.HasPicture) Save.Picture = Image.Picture();
  Save.Thumbnail = Thumbnail(Image.Shown());
  if (Player.ScriptEngine->Background) Save.Background = *Player.ScriptEngine->Background;
  Save.DialogClip = Player.DialogClip;
  Save.DialogName = Player.DialogName;
  Save.DialogText = Player.DialogText;
  Save.Font = Image.Font();
  Save.BrushStyle = Image.BrushStyle();
  Save.History = HistoryPages;
  return Save;
}

bool TComforts::Save(int Slot) {
  if (const std::string Why = CannotSave(); !Why.empty()) {
    Tell(Why);
    return false;
  }
  try {
    const std::filesystem::path Path = Folder() / SlotFileName(Slot);
    WriteFileAtomically(Path, FormatSaveGame(Capture()));
    Tell("Saved in " + SlotTitle(Slot) + ".");
    std::printf("vek: saved in %s: %s\n", SlotTitle(Slot).c_str(), Path.c_str());
    std::fflush(stdout);
    return true;
  } catch (const std::exception& Fault) {
    Tell(std::string("Not saved: ") + Fault.what());
    return false;
  }
}

std::optional<TSaveGame> TComforts::Read(int Slot, std::string& Why) {
  try {
    std::string Bytes;
    const uintmax_t Limit = SaveFileLimit(Form.MainImage.Width(), Form.MainImage.Height());
    if (!ReadSaveFile(Folder() / SlotFileName(Slot), Bytes, Limit)) {
      Why = "There is no save in " + SlotTitle(Slot) + ".";
      return std::nullopt;
    }
    TSaveGame Save = ParseSaveGame(Bytes, Limit);
    CheckSaveScripts(Save, ScriptFile);
    uint64_t Hash = 0, Size = 0;
    if (!HashScriptFile(ScriptFile, Hash, Size)) {
      Why = "The save in " + SlotTitle(Slot) + " cannot be loaded: " + ScriptFile + " cannot be read.";
      return std::nullopt;
    }
    if (Hash != Save.ScriptHash || Size != Save.ScriptSize) {
      Why = "The save in " + SlotTitle(Slot) + " was made for another " + ScriptFile +
            ": the script has changed since, so the story could not go on from there.";
      return std::nullopt;
    }
    return Save;
  } catch (const std::exception& Fault) {
    Why = "The save in " + SlotTitle(Slot) + " cannot be loaded: " + Fault.what() + ".";
    return std::nullopt;
  }
}

void TComforts::Load(int Slot) {
  std::string Why;
  std::optional<TSaveGame> Save = Read(Slot, Why);
  if (!Save) {
    Tell(Why);
    return;
  }
  std::printf("vek: loading %s\n", SlotTitle(Slot).c_str());
  std::fflush(stdout);
  Pending = std::move(Save);
  NoticeText.clear();
  if (OpenScreen != TScreen::None)
    Close();
  else
    Redraw();
  if (Player.Running) throw TRestartRequest{TRestartRequest::TFrom::Save};
  Form.Timer.SetEnabled(true);
}

bool TComforts::LoadAtStart(int Slot) {
  std::string Why;
  Pending = Read(Slot, Why);
  if (!Pending) Tell(Why + " The story begins at its start.");
  return Pending.has_value();
}

void TComforts::ToldOfSeen() {
  if (Seen.Problem().empty() || Seen.Problem() == SeenTrouble) return;
  SeenTrouble = Seen.Problem();
  std::fprintf(stderr, "vek: %s\n", SeenTrouble.c_str());
}

void TComforts::Tell(const std::string& Message) {
  std::fprintf(stderr, "vek: %s\n", Message.c_str());
  NoticeText = Message;
  Redraw();
}

// ---- The waits.

void TComforts::BeginWait(TWaitKind Kind) {
  Waiting = Kind;
  if (Kind == TWaitKind::Dialog && !ResumingPage) {
    // Each page kept as long as a save holds it; longer ones only in a script that builds them in a loop.
    const std::string_view Name = Player.DialogName;
    const std::string_view Text = TrimBlanks(Player.DialogText);
    HistoryPages.push_back({std::string(Name.substr(0, CutLength(Name, SaveShortTextLimit))),
                            std::string(Text.substr(0, CutLength(Text, SaveDialogLimit)))});
    if (HistoryPages.size() > HistoryLimit) HistoryPages.erase(HistoryPages.begin());
  }
  ResumingPage = false;
  WaitLine = Player.ScriptEngine != nullptr ? Player.ScriptEngine->CurrentLine : 0;
  WaitSkipped = false;
  PageDelay =
      AutoDelay(Kind, Kind == TWaitKind::Dialog ? std::string_view(Player.DialogText) : std::string_view());
  AutoDue = Form.Window.Ticks() + PageDelay;
}

void TComforts::EndWait(bool Turned) {
  Waiting.reset();
  if (Turned && !WaitSkipped) {
    Seen.Mark(WaitLine);
    ToldOfSeen();
  }
  if (!NoticeText.empty()) {
    NoticeText.clear();
    Redraw();
  }
}

bool TComforts::Skipping() {
  const bool Held = ActionHeld(TAction::Skip, Form.Window);  // Ctrl, or a controller's skip button
  if (!Held) SkipBlocked = false;
  bool Skip = OpenScreen == TScreen::None && Held && !SkipBlocked;
  if (Skip && Waiting && !Seen.SkipUnseen() && !Seen.Seen(WaitLine)) {
    SkipBlocked = true;
    Skip = false;
  }
  if (Skip != SkipShown) {
    SkipShown = Skip;
    MarkerChanged = true;
    Redraw();
  }
  return Skip;
}

TWaitVerdict TComforts::TScreenPolicy::Ask(const TWaitMoment&) {
  return Comforts.OpenScreen != TScreen::None ? TWaitVerdict::Hold : TWaitVerdict::NoSay;
}

TWaitVerdict TComforts::TSkipPolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Beginning || !Comforts.Skipping()) return TWaitVerdict::NoSay;
  if (!Moment.Fade) Comforts.WaitSkipped = true;
  return TWaitVerdict::EndNow;
}

std::optional<uint64_t> TComforts::TSkipPolicy::WakeAt(const TWaitMoment& Moment) {
  // The marker changed after the window last drew: the loop goes round once more to show it before any
  // sleep, or the page would wait under a marker of skip that is no longer on.
  if (!Comforts.MarkerChanged) return std::nullopt;
  Comforts.MarkerChanged = false;
  return Moment.Now;
}

TWaitVerdict TComforts::TAutoPolicy::Ask(const TWaitMoment& Moment) {
  if (Moment.Beginning || Moment.Fade || !Comforts.AutoAdvance || Moment.Now < Comforts.AutoDue)
    return TWaitVerdict::NoSay;
  return Comforts.Player.WaitPolicies.AutoAdvanceHeld(Moment) ? TWaitVerdict::NoSay : TWaitVerdict::EndNow;
}

std::optional<uint64_t> TComforts::TAutoPolicy::WakeAt(const TWaitMoment& Moment) {
  // Once its time has passed, auto-advance waits for whatever holds it, which wakes the wait itself.
  if (!Comforts.AutoAdvance || Comforts.OpenScreen != TScreen::None || Moment.Now >= Comforts.AutoDue)
    return std::nullopt;
  return Comforts.AutoDue;
}

void TComforts::StopAuto() {
  if (!AutoAdvance) return;
  AutoAdvance = false;
  Redraw();
}

// ---- Input.

bool TComforts::KeyDown(uint16_t Key, TShiftState Shift) {
  if (OpenScreen != TScreen::None) {
    ScreenKey(Key);
    return true;
  }
  switch (Key) {
    case VirtualKey::Ctrl:
      return true;  // skip's key, held or repeated: never a key that turns a page
    case VirtualKey::F1:
      Open(TScreen::Help);
      return true;
    case VirtualKey::F4:
      Seen.SetSkipUnseen(!Seen.SkipUnseen());
      ToldOfSeen();
      Tell(Seen.SkipUnseen() ? "Skip passes every page now, unread ones too (F4)."
                             : "Skip passes pages read before only, and stops at a new one (F4).");
      return true;
    case VirtualKey::F2:
      AutoAdvance = !AutoAdvance;
      AutoDue = Form.Window.Ticks() + PageDelay;
      Redraw();
      return true;
    case VirtualKey::F3:
      Open(TScreen::History);
      return true;
    case VirtualKey::F5:
      Save(QuickSlot);
      return true;
    case VirtualKey::F6:
      if (const std::string Why = CannotSave(); !Why.empty())
        Tell(Why);
      else
        Open(TScreen::Save);
      return true;
    case VirtualKey::F7:
      Open(TScreen::Load);
      return true;
    case VirtualKey::F9:
      Load(QuickSlot);
      return true;
    default:
      break;
  }
  // A key for the script, and not one for the window itself, also ends auto-advance.
  if (Key != VirtualKey::F11 && Key != VirtualKey::F12 && !(Key == VirtualKey::Enter && Shift.Alt))
    StopAuto();
  return false;
}

bool TComforts::MouseDown(TMouseButton Button) {
  if (OpenScreen == TScreen::None) {
    if (Button != TMouseButton::Middle) StopAuto();
    return false;
  }
  if (OpenScreen == TScreen::Save || OpenScreen == TScreen::Load) {
    if (Button == TMouseButton::Right) {
      Close();
    } else if (Button == TMouseButton::Left) {
      if (const int Slot = SlotAt(PointerX, PointerY); Slot > 0) Choose(Slot);
    }
    return true;
  }
  Close();  // the help and the history close on any click
  return true;
}

void TComforts::MouseWheel(int Steps) {
  if (OpenScreen == TScreen::None) {
    if (Steps > 0) Open(TScreen::History);
    return;
  }
  if (OpenScreen == TScreen::History) ScrollHistory(-Steps * HistoryScrollStep);
}

void TComforts::MouseMoved(int X, int Y) {
  PointerX = X;
  PointerY = Y;
  if (OpenScreen != TScreen::Save && OpenScreen != TScreen::Load) return;
  if (const int Slot = SlotAt(X, Y); Slot > 0 && Slot - 1 != Selected) {
    Selected = Slot - 1;
    Redraw();
  }
}

// ---- The screens.

void TComforts::Open(TScreen Screen) {
  OpenScreen = Screen;
  NoticeText.clear();
  if (Screen == TScreen::History) {
    HistoryTop = -1;  // laid out at the first drawing, then shown from its end
  } else if (Screen == TScreen::Save || Screen == TScreen::Load) {
    try {
      Folder();
    } catch (const std::exception& Fault) {
      OpenScreen = TScreen::None;
      Tell(Fault.what());
      return;
    }
    // Each card from its save's header alone; the script hashed once for all of them.
    uint64_t Hash = 0, Size = 0;
    const bool ScriptRead = HashScriptFile(ScriptFile, Hash, Size);
    for (int Slot = 1; Slot <= SlotCount; ++Slot) {
      TSlotCard& Card = Cards[Slot - 1];
      Card = {};
      TSaveHeader Header;
      Card.Exists = ReadSlotHeader(Folder(), Slot, ScriptFile, ScriptRead, Hash, Size, Header, Card.Refused);
      if (!Card.Exists || !Card.Refused.empty()) continue;
      Card.SavedAt = Header.SavedAt;
      Card.Summary = Header.Summary;
      Card.Thumbnail = std::move(Header.Thumbnail);
    }
  }
  Redraw();
}

void TComforts::Close() {
  OpenScreen = TScreen::None;
  // The page's time for auto-advance starts again once the reader is back on it.
  AutoDue = Form.Window.Ticks() + PageDelay;
  Redraw();
}

void TComforts::ScreenKey(uint16_t Key) {
  if (Key == VirtualKey::Escape) {
    Close();
    return;
  }
  switch (OpenScreen) {
    case TScreen::Help:
      Close();
      return;
    case TScreen::History:
      switch (Key) {
        case VirtualKey::F3:
          Close();
          return;
        case VirtualKey::Up:
          ScrollHistory(-1);
          return;
        case VirtualKey::Down:
          ScrollHistory(1);
          return;
        case VirtualKey::PageUp:
          ScrollHistory(-VisibleHistoryLines());
          return;
        case VirtualKey::PageDown:
          ScrollHistory(VisibleHistoryLines());
          return;
        case VirtualKey::Home:
          ScrollHistory(-static_cast<int>(Lines.size()));
          return;
        case VirtualKey::End:
          ScrollHistory(static_cast<int>(Lines.size()));
          return;
        default:
          return;
      }
    case TScreen::Save:
    case TScreen::Load:
      if ((Key == VirtualKey::F6 && OpenScreen == TScreen::Save) ||
          (Key == VirtualKey::F7 && OpenScreen == TScreen::Load)) {
        Close();
      } else if (Key >= '1' && Key <= '9') {
        Choose(Key - '0');
      } else if (Key == '0') {
        Choose(10);
      } else if (Key == VirtualKey::Enter || Key == VirtualKey::Space) {
        Choose(Selected + 1);
      } else if (Key == VirtualKey::Up || Key == VirtualKey::Down) {
        Selected = (Selected / SlotRows) * SlotRows +
                   (Selected % SlotRows + (Key == VirtualKey::Up ? SlotRows - 1 : 1)) % SlotRows;
        Redraw();
      } else if (Key == VirtualKey::Left || Key == VirtualKey::Right) {
        Selected = (Selected + SlotRows) % SlotCount;
        Redraw();
      }
      return;
    case TScreen::None:
      return;
  }
}

void TComforts::ScrollHistory(int Delta) {
  const int Last = std::max(0, static_cast<int>(Lines.size()) - VisibleHistoryLines());
  // Turning past the end leaves the history, as the wheel reads the pages onward to the page itself.
  if (Delta > 0 && HistoryTop >= Last) {
    Close();
    return;
  }
  HistoryTop = std::clamp(HistoryTop + Delta, 0, Last);
  Redraw();
}

void TComforts::Choose(int Slot) {
  Selected = Slot - 1;
  if (OpenScreen == TScreen::Save) {
    if (Save(Slot)) Close();
    return;
  }
  Load(Slot);  // a good save leaves from here; otherwise the reason shows and the screen stays
}

int TComforts::SlotAt(int X, int Y) const {
  if (Overlay.Empty() || Form.MainImage.Width() <= 0 || Form.MainImage.Height() <= 0) return 0;
  const int64_t OX = int64_t{X} * Overlay.Width() / Form.MainImage.Width();
  const int64_t OY = int64_t{Y} * Overlay.Height() / Form.MainImage.Height();
  if (OX < 0 || OY < TitleHeight || OX >= Overlay.Width() || OY >= Overlay.Height()) return 0;
  const int Column = static_cast<int>(OX * 2 / Overlay.Width());
  const int Row =
      static_cast<int>((OY - TitleHeight) * SlotRows / std::max(1, Overlay.Height() - TitleHeight));
  return Column * SlotRows + std::min(Row, SlotRows - 1) + 1;
}

// ---- Drawing over the window.

void TComforts::Redraw() {
  try {
    Draw();
    if (ScreenChanged) ScreenChanged();
  } catch (const std::exception& Fault) {
    // Without a font nothing of the player's can be drawn; the story itself goes on.
    std::fprintf(stderr, "vek: %s\n", Fault.what());
    Form.Window.SetOverlay(nullptr);
  }
}

void TComforts::Draw() {
  if (OpenScreen == TScreen::None && !AutoAdvance && !SkipShown && NoticeText.empty()) {
    Form.Window.SetOverlay(nullptr);
    return;
  }
  const int Width = std::clamp(Form.MainImage.Width(), 1, MaxOverlaySide);
  const int Height = std::clamp(Form.MainImage.Height(), 1, MaxOverlaySide);
  if (Overlay.Width() != Width || Overlay.Height() != Height) Overlay.SetSize(Width, Height);
  std::fill(Overlay.Bits(), Overlay.Bits() + static_cast<size_t>(Overlay.Stride()) * Height, 0);

  switch (OpenScreen) {
    case TScreen::Help:
      DrawHelp();
      break;
    case TScreen::History:
      DrawHistory();
      break;
    case TScreen::Save:
    case TScreen::Load:
      DrawSlots();
      break;
    case TScreen::None:
      break;
  }
  if (OpenScreen == TScreen::None && (AutoAdvance || SkipShown)) {
    const std::string Mark = SkipShown ? "SKIP" : "AUTO";
    TCanvas Canvas = TextCanvas(Overlay, TextColor, 9, true);
    const int MarkWidth = Canvas.TextWidth(Mark) + 10;
    Fill(Overlay, Width - MarkWidth - 6, 6, MarkWidth, 18, Box);
    Canvas.TextOut(Width - MarkWidth - 1, 8, Mark);
  }
  if (!NoticeText.empty()) {
    TCanvas Canvas = TextCanvas(Overlay, TextColor, 10, false);
    Fill(Overlay, 0, Height - 26, Width, 26, Box);
    Canvas.TextOut(10, Height - 22, Fitted(Canvas, NoticeText, Width - 20));
  }
  Form.Window.SetOverlay(&Overlay);
  Form.Window.Invalidate();
}

void TComforts::DrawHelp() {
  static const char* const Keys[][2] = {
      {"Any key, left or right click", "go on"},
      {"Ctrl (held)", "skip pages read before; fades jump to their end"},
      {"F4", "skip unread pages too, or not (remembered)"},
      {"F2", "auto-advance on or off"},
      {"F3, wheel up", "the last 100 pages"},
      {"F5  /  F9", "quick save  /  quick load"},
      {"F6  /  F7", "save  /  load: ten slots"},
      {"F11, Alt+Enter", "window or full screen"},
      {"F12", "save the picture as a PNG file"},
      {"F1", "these keys"},
      {"Escape", "end the program (on a screen: back)"},
  };
  Fill(Overlay, 0, 0, Overlay.Width(), Overlay.Height(), Panel);
  TCanvas Title = TextCanvas(Overlay, TitleColor, 12, true);
  Title.TextOut(30, 20, "The player's keys");
  TCanvas Text = TextCanvas(Overlay, TextColor, 10, false);
  int Y = 60;
  for (const auto& Row : Keys) {
    Text.Font.Color = NameColor;
    Text.TextOut(30, Y, Row[0]);
    Text.Font.Color = TextColor;
    Text.TextOut(230, Y, Row[1]);
    Y += 26;
  }
  Text.Font.Color = DimColor;
  Text.TextOut(30, Y + 14, "Any key or click returns to the page.");
}

int TComforts::VisibleHistoryLines() const {
  return std::max(1, (Overlay.Height() - TitleHeight - 10) / HistoryLineHeight);
}

void TComforts::DrawHistory() {
  Fill(Overlay, 0, 0, Overlay.Width(), Overlay.Height(), Panel);
  TCanvas Title = TextCanvas(Overlay, TitleColor, 12, true);
  Title.TextOut(20, 8, "History");
  TCanvas Text = TextCanvas(Overlay, TextColor, 10, false);
  if (HistoryTop < 0) {
    // Laid out once a screen opens: names on their own line, each text wrapped to the window.
    Lines.clear();
    WrappedHistory.clear();
    const int Width = std::max(40, Overlay.Width() - 60);
    for (size_t Index = 0; Index < HistoryPages.size(); ++Index) {
      const THistoryPage& Page = HistoryPages[Index];
      const int Of = static_cast<int>(Index);
      if (!Lines.empty()) Lines.push_back({"", false});
      if (!Page.Name.empty()) Lines.push_back({Page.Name, true, Of});
      for (std::string& Line :
           WrapDialogText(Page.Text, Width, [&Text](std::string_view Part) { return Text.TextWidth(Part); }))
        Lines.push_back({std::move(Line), false, Of});
    }
    for (const TLine& Line : Lines)
      if (!Line.Text.empty()) WrappedHistory.push_back(Line.Text);
    HistoryTop = std::max(0, static_cast<int>(Lines.size()) - VisibleHistoryLines());
  }
  if (Lines.empty()) {
    Text.Font.Color = DimColor;
    Text.TextOut(30, TitleHeight + 10, "No page has been read yet.");
    return;
  }
  const int Rows = VisibleHistoryLines();
  for (int Row = 0; Row < Rows && HistoryTop + Row < static_cast<int>(Lines.size()); ++Row) {
    const TLine& Line = Lines[static_cast<size_t>(HistoryTop + Row)];
    Text.Font.Color = Line.Name ? NameColor : TextColor;
    Text.TextOut(Line.Name ? 20 : 40, TitleHeight + Row * HistoryLineHeight, Line.Text);
  }
  // Where the view stands in the whole: a thin bar at the right edge.
  const int Track = Overlay.Height() - TitleHeight - 10;
  const int Total = std::max(static_cast<int>(Lines.size()), Rows);
  Fill(Overlay, Overlay.Width() - 8, TitleHeight + Track * HistoryTop / Total, 4,
       std::max(4, Track * Rows / Total), {150, 150, 170, 220});
}

void TComforts::DrawSlots() {
  Fill(Overlay, 0, 0, Overlay.Width(), Overlay.Height(), Panel);
  TCanvas Title = TextCanvas(Overlay, TitleColor, 12, true);
  Title.TextOut(16, 8, OpenScreen == TScreen::Save ? "Save: choose a slot" : "Load: choose a slot");
  TCanvas Hint = TextCanvas(Overlay, DimColor, 9, false);
  const std::string Help = "1-0, arrows, Enter or a click; Escape: back";
  Hint.TextOut(Overlay.Width() - Hint.TextWidth(Help) - 16, 12, Help);

  const int CellWidth = Overlay.Width() / 2;
  const int CellHeight = std::max(1, (Overlay.Height() - TitleHeight) / SlotRows);
  TCanvas Text = TextCanvas(Overlay, TextColor, 10, false);
  for (int Index = 0; Index < SlotCount; ++Index) {
    const TSlotCard& Slot = Cards[Index];
    const int X = (Index / SlotRows) * CellWidth + 6;
    const int Y = TitleHeight + (Index % SlotRows) * CellHeight + 3;
    Fill(Overlay, X, Y, CellWidth - 12, CellHeight - 6, Index == Selected ? Chosen : Card);
    const int ThumbX = X + 6;
    const int ThumbY = Y + std::max(0, (CellHeight - 6 - ThumbnailHeight) / 2);
    if (!Slot.Thumbnail.Empty()) {
      TCanvas Copy(Overlay);
      Copy.Draw(ThumbX, ThumbY, Slot.Thumbnail);
    } else {
      Fill(Overlay, ThumbX, ThumbY, ThumbnailWidth, ThumbnailHeight, {10, 10, 16, 255});
    }
    const int TextX = ThumbX + ThumbnailWidth + 8;
    const int TextWidth = X + CellWidth - 12 - TextX - 4;
    Text.Font.Color = NameColor;
    Text.TextOut(TextX, Y + 6, std::to_string(Index + 1));
    Text.Font.Color = TextColor;
    if (!Slot.Exists) {
      Text.Font.Color = DimColor;
      Text.TextOut(TextX + 26, Y + 6, "empty");
      continue;
    }
    if (Slot.SavedAt != 0) Text.TextOut(TextX + 26, Y + 6, LocalTime(Slot.SavedAt));
    const bool Refused = !Slot.Refused.empty();
    if (Refused) Text.Font.Color = {255, 140, 120};
    const std::vector<std::string> Words =
        WrapDialogText(Refused ? Slot.Refused : Slot.Summary, TextWidth,
                       [&Text](std::string_view Part) { return Text.TextWidth(Part); });
    for (size_t Line = 0; Line < Words.size() && Line < (Refused ? 3u : 2u); ++Line)
      Text.TextOut(TextX, Y + (Refused ? 24 : 28) + static_cast<int>(Line) * (Refused ? 16 : 20),
                   Words[Line]);
  }
}
