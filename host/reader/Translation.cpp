// The translation over the game: the patches a translated page leaves on the overlay, and their layout.
#include "host/reader/Translation.h"

#include <algorithm>
#include <cstring>

#include "base/Utf8.h"
#include "base/Words.h"
#include "graphics/ReadWatch.h"
#include "host/Comforts.h"
#include "host/Dialog.h"
#include "host/GameTexts.h"
#include "host/MainUnit.h"
#include "host/reader/Actions.h"
#include "host/reader/Settings.h"
#include "text/Cp949.h"

namespace {

using namespace DialogLook;
// The translation below the original, in the view of both: set apart by its colour.
constexpr TColor BelowColor{170, 225, 255};
// Letters shrink down to this size, in points, to fit a long translation in the dialog area.
constexpr int SmallestSize = 6;
// The patches kept at most; the oldest go first (each is drawn over by now in any game).
constexpr size_t PatchLimit = 64;

TRect Cut(const TRect& Rect, const TBitmap& Picture) { return Rect.Intersected(Picture.Rect()); }

bool Within(const TRect& Inner, const TRect& Outer) { return Inner.Intersected(Outer) == Inner; }

// Copies Rect of From (in From's coordinates) into a bitmap of Rect's size.
TBitmap Region(const TBitmap& From, const TRect& Rect) {
  TBitmap Out(Rect.Width(), Rect.Height());
  for (int Row = Rect.Top; Row < Rect.Bottom; ++Row)
    std::memcpy(Out.Row(Row - Rect.Top).data(), From.Row(Row).data() + Rect.Left,
                static_cast<size_t>(Rect.Width()) * sizeof(TPixel));
  return Out;
}

// Copies the pixels of Patch onto Target at Rect, clipped to Target; Alpha, when given, for every pixel.
void Put(TBitmap& Target, const TRect& Rect, const TBitmap& Patch, std::optional<uint8_t> Alpha = {}) {
  const TRect Area = Rect.Intersected(Target.Rect());
  for (int Row = Area.Top; Row < Area.Bottom; ++Row) {
    TPixel* To = Target.Row(Row).data() + Area.Left;
    const TPixel* From = Patch.Row(Row - Rect.Top).data() + (Area.Left - Rect.Left);
    std::memcpy(To, From, static_cast<size_t>(Area.Width()) * sizeof(TPixel));
    if (Alpha)
      for (int Column = 0; Column < Area.Width(); ++Column) To[Column].A = *Alpha;
  }
}

bool Same(const TBitmap& Picture, const TRect& Rect, const TBitmap& Expected) {
  if (!Within(Rect, Picture.Rect())) return false;
  for (int Row = Rect.Top; Row < Rect.Bottom; ++Row)
    if (std::memcmp(Picture.Row(Row).data() + Rect.Left, Expected.Row(Row - Rect.Top).data(),
                    static_cast<size_t>(Rect.Width()) * sizeof(TPixel)) != 0)
      return false;
  return true;
}

// The length of the character at the start of Text (a byte that begins none counts as one).
size_t CharLength(std::string_view Text) {
  char32_t Code = 0;
  return std::max<size_t>(DecodeUtf8(Text, Code), 1);
}

// Text broken into lines of at most Width pixels at its blanks (and where it holds line breaks); a word
// wider than a line by itself is broken between characters, so every line holds at least one.
std::vector<std::string> WrapWords(std::string_view Text, int Width, TCanvas& Canvas) {
  std::vector<std::string> Lines;
  for (size_t Start = 0; Start <= Text.size();) {
    const size_t End = std::min(Text.find('\n', Start), Text.size());
    std::string_view Rest = Text.substr(Start, End - Start);
    std::string Line;
    while (!Rest.empty()) {
      const size_t Blank = std::min(Rest.find(' '), Rest.size());
      std::string_view Word = Rest.substr(0, Blank);
      const std::string Tried = Line.empty() ? std::string(Word) : Line + " " + std::string(Word);
      if (Canvas.TextWidthUtf8(Tried) <= Width) {
        Line = Tried;
      } else {
        if (!Line.empty()) Lines.push_back(std::move(Line));
        Line.clear();
        // The word alone: as much of it as fits on each line.
        while (!Word.empty() && Canvas.TextWidthUtf8(Word) > Width) {
          size_t Fits = CharLength(Word);
          while (Fits < Word.size()) {
            const size_t Next = Fits + CharLength(Word.substr(Fits));
            if (Canvas.TextWidthUtf8(Word.substr(0, Next)) > Width) break;
            Fits = Next;
          }
          Lines.emplace_back(Word.substr(0, Fits));
          Word.remove_prefix(Fits);
        }
        Line = std::string(Word);
      }
      Rest.remove_prefix(std::min(Blank + 1, Rest.size()));
    }
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  return Lines;
}

struct TParagraph {
  std::string Text;  // UTF-8
  TColor Color;
};

// Draws Paragraphs by words from X in Width, their first line's top at Top + the spacing, the letters
// shrunk from Font's size until every line ends above Bottom, or at the smallest size down to Limit (the
// picture's foot) and no further.
void DrawParagraphs(TCanvas& Canvas, int X, int Top, int Width, int Bottom, int Limit, TFont Font,
                    const std::vector<TParagraph>& Paragraphs) {
  const int BaseSize = std::max(Font.Size, 1);
  std::vector<std::pair<std::string, TColor>> Lines;
  int Spacing = LineSpacing;
  for (int Size = BaseSize;; --Size) {
    Canvas.Font = Font;
    Canvas.Font.Size = Size;
    Spacing = std::max(1, LineSpacing * Size / BaseSize);
    Lines.clear();
    for (const TParagraph& Paragraph : Paragraphs)
      for (std::string& Line : WrapWords(Paragraph.Text, std::max(Width, 1), Canvas))
        Lines.emplace_back(std::move(Line), Paragraph.Color);
    const int64_t Foot =
        int64_t{Top} + int64_t{Spacing} * static_cast<int64_t>(Lines.size()) + Canvas.TextHeight();
    if (Foot <= Bottom || Size <= SmallestSize) break;
  }
  for (size_t K = 1; K <= Lines.size(); ++K) {
    const int64_t Y = int64_t{Top} + int64_t{Spacing} * static_cast<int64_t>(K);
    if (Y + Canvas.TextHeight() > Limit && K > 1) break;  // never past the picture
    Canvas.Font.Color = Lines[K - 1].second;
    Canvas.TextOutUtf8(X, static_cast<int>(Y), Lines[K - 1].first);
  }
}

}  // namespace

std::vector<std::string> GameLanguages(const std::filesystem::path& GameFolder) {
  std::vector<std::string> Languages;
  std::error_code Failure;
  for (const auto& Item : std::filesystem::directory_iterator(GameFolder / "lang", Failure)) {
    const std::filesystem::path& Path = Item.path();
    if (Path.extension() == ".po" && !Path.stem().empty()) Languages.push_back(Path.stem().string());
  }
  std::sort(Languages.begin(), Languages.end());
  return Languages;
}

TTranslation::TTranslation(const TWindowSystem& Window, TImage& Image, TWaitPolicies& Policies,
                           TComforts& Comforts)
    : Window(Window), Image(Image), Policies(Policies), Comforts(Comforts) {
  Policies.Add(*this);
  Comforts.Under = this;
  Comforts.HistoryTranslation = [this](const THistoryPage& Page) {
    return this->Page(Page.Name, Page.Text, Page.Printed);
  };
}

TTranslation::~TTranslation() {
  Policies.Remove(*this);
  if (Comforts.Under == this) {
    Comforts.Under = nullptr;
    Comforts.HistoryTranslation = nullptr;
  }
}

void TTranslation::Use(const std::filesystem::path& File, std::string Language) {
  // A published game's files may still be on their way to the page: it waits for the catalogue.
  if (TReadWatch* Watch = CurrentReadWatch()) Watch->FileRead(File.string());
  TTranslationTable Read(ReadPoFile(File));
  Table = std::move(Read);
  LanguageName = std::move(Language);
}

std::string TTranslation::Offer(const std::filesystem::path& File) {
  Catalogues.clear();
  for (const std::string& Language : GameLanguages(std::filesystem::current_path()))
    Catalogues.emplace_back(Language,
                            std::filesystem::absolute(std::filesystem::path("lang") / (Language + ".po")));
  if (File.empty()) return {};
  std::string Language = File.stem().string();
  try {
    if (const std::string Said = ReadPoFile(File).HeaderField("Language"); !Said.empty()) Language = Said;
  } catch (const TPoError&) {
    // Said when it is chosen.
  }
  std::erase_if(Catalogues, [&](const auto& Entry) { return Entry.first == Language; });
  Catalogues.emplace_back(Language, std::filesystem::absolute(File));
  std::sort(Catalogues.begin(), Catalogues.end());
  return Language;
}

std::vector<std::string> TTranslation::Offered() const {
  std::vector<std::string> Languages;
  for (const auto& Entry : Catalogues) Languages.push_back(Entry.first);
  return Languages;
}

bool TTranslation::Choose(const std::string& Language, TTranslationView View) {
  if (Language.empty() || View == TTranslationView::Original) {
    SetView(TTranslationView::Original);
    return true;
  }
  const auto Found = std::find_if(Catalogues.begin(), Catalogues.end(),
                                  [&](const auto& Entry) { return Entry.first == Language; });
  if (Found == Catalogues.end()) {
    Comforts.Notify(Filled(Tr("The game has no translation into {1}."), {Language}));
    return false;
  }
  if (Language != LanguageName) {
    try {
      Use(Found->second, Language);
    } catch (const TPoError& Fault) {
      Comforts.Notify(Filled(Tr("The translation cannot be read: {1}"), {Fault.what()}));
      return false;
    }
  }
  SetView(View);
  return true;
}

std::string TTranslation::Choice() const {
  if (!Loaded() || Chosen == TTranslationView::Original) return "off";
  return Chosen == TTranslationView::Both ? LanguageName + " below" : LanguageName;
}

bool TTranslation::ChooseSaid(const std::string& Choice) {
  if (Choice == "off") return Choose("", TTranslationView::Original);
  const size_t Blank = Choice.find(' ');
  const std::string Language = Choice.substr(0, Blank);
  const bool Below = Blank != std::string::npos && Choice.substr(Blank + 1) == "below";
  return Choose(Language, Below ? TTranslationView::Both : TTranslationView::Translated);
}

void TTranslation::Cycle() {
  if (Catalogues.empty()) {
    Comforts.Notify(Tr("The game has no translation."));
    return;
  }
  // Off, then each language in place of the text and below it, then off again.
  const std::vector<std::string> All = Choices();
  const auto At = std::find(All.begin(), All.end(), Choice());
  const size_t Next = At == All.end() ? 0 : static_cast<size_t>(At - All.begin() + 1) % All.size();
  Pick(All[Next]);
}

std::vector<std::string> TTranslation::Choices() const {
  std::vector<std::string> All{"off"};
  for (const auto& Entry : Catalogues) {
    All.push_back(Entry.first);
    All.push_back(Entry.first + " below");
  }
  return All;
}

void TTranslation::Pick(const std::string& Said) {
  if (!ChooseSaid(Said)) return;
  if (Chosen == TTranslationView::Original)
    Comforts.Notify(Tr("Translation off"));
  else if (Chosen == TTranslationView::Both)
    Comforts.Notify(Filled(Tr("Translation: {1}, below the original"), {LanguageName}));
  else
    Comforts.Notify(Filled(Tr("Translation: {1}"), {LanguageName}));
  if (Remember) Remember(Choice());
}

void TTranslation::SetView(TTranslationView View) {
  if (View == Chosen) return;
  Chosen = View;
  Changed();
}

TTranslationView TTranslation::ViewNow() const {
  if (!HeldShown) return Chosen;
  return Chosen == TTranslationView::Original ? TTranslationView::Translated : TTranslationView::Original;
}

const std::string* TTranslation::Find(std::string_view Context, const std::string& Id) const {
  if (Id.empty()) return nullptr;
  return Table.Find(Context, Id);
}

TTranslatedPage TTranslation::Page(std::string_view Cp949Name, std::string_view Cp949Text,
                                   std::string_view Cp949Printed) const {
  TTranslatedPage Page;
  if (!Loaded() || ViewNow() == TTranslationView::Original) return Page;
  Page.Language = LanguageName;
  if (const std::string* Name = Find(TextContext::Name, TextId(Cp949Name))) Page.Name = *Name;
  if (const std::string* Text = Find(TextContext::Page, PageId(Cp949Text))) Page.Text = *Text;
  // What the page printed, a line each: the translated lines and the others as they are, when any is.
  bool AnyPrinted = false;
  for (size_t Start = 0; Start < Cp949Printed.size();) {
    const size_t End = std::min(Cp949Printed.find('\n', Start), Cp949Printed.size());
    const std::string Line = TextId(Cp949Printed.substr(Start, End - Start));
    const std::string* Printed = Find(TextContext::Printed, Line);
    AnyPrinted = AnyPrinted || Printed != nullptr;
    if (!Page.Printed.empty()) Page.Printed += '\n';
    Page.Printed += Printed != nullptr ? *Printed : Line;
    Start = End + 1;
  }
  if (!AnyPrinted) Page.Printed.clear();
  if (Page.Empty()) Page.Language.clear();
  return Page;
}

void TTranslation::BeforeDialog(const TRect& Clip, std::string_view Name, std::string_view Text,
                                const std::vector<std::string>& Lines) {
  Pending.reset();
  if (!Loaded() || !Image.HasPicture()) return;
  const std::string* NameTranslation = Find(TextContext::Name, TextId(Name));
  const std::string* TextTranslation = Find(TextContext::Page, PageId(Text));
  if (NameTranslation == nullptr && TextTranslation == nullptr) return;
  const TBitmap& Picture = Image.Picture();
  const TCanvas& Canvas = Image.Canvas();
  // The place the original draws (its lines may run below the area) and the translation may take (the
  // area, or down to the picture's foot when even the smallest letters need more).
  const TRect Rect =
      Cut(TRect::Pinned(int64_t{Clip.Left} - NameIndent, Clip.Top, Clip.Right, Picture.Height()), Picture);
  if (Rect.IsEmpty()) return;
  Revalidate(Picture);
  TPending Next;
  Next.Dialog = true;
  Next.Clip = Clip;
  Next.Font = Canvas.Font;
  Next.Name = TextId(Name);
  Next.Text = PageId(Text);
  Next.NameTranslation = NameTranslation != nullptr ? *NameTranslation : std::string();
  Next.TextTranslation = TextTranslation != nullptr ? *TextTranslation : std::string();
  Next.Lines = Lines;
  Next.Patch.Rect = Rect;
  Next.Patch.Translated = ShownRegion(Picture, Rect, TTranslationView::Translated);
  Next.Patch.Both = ShownRegion(Picture, Rect, TTranslationView::Both);
  Pending = std::move(Next);
}

void TTranslation::BeforePrint(int X, int Y, std::string_view Text) {
  Pending.reset();
  if (!Loaded() || !Image.HasPicture()) return;
  const std::string* Translation = Find(TextContext::Printed, TextId(Text));
  if (Translation == nullptr) return;
  const TBitmap& Picture = Image.Picture();
  TCanvas& Canvas = Image.Canvas();
  const int Height = Canvas.TextHeight();
  // The line's place to the picture's right edge, and for both views a line of smaller letters below.
  const TRect Rect =
      Cut(TRect::Pinned(X, Y, Picture.Width(), int64_t{Y} + Height + Height * 3 / 4 + 2), Picture);
  if (Rect.IsEmpty()) return;
  Revalidate(Picture);
  TPending Next;
  Next.Font = Canvas.Font;
  Next.Text = TextId(Text);
  Next.TextTranslation = *Translation;
  Next.X = X;
  Next.Y = Y;
  Next.Patch.Rect = Rect;
  Next.Patch.Translated = ShownRegion(Picture, Rect, TTranslationView::Translated);
  Next.Patch.Both = ShownRegion(Picture, Rect, TTranslationView::Both);
  Pending = std::move(Next);
}

void TTranslation::AfterDrawing() {
  if (!Pending) return;
  TPending Done = std::move(*Pending);
  Pending.reset();
  const TBitmap& Picture = Image.Picture();
  Done.Patch.Expected = Region(Picture, Done.Patch.Rect);
  // What the original drew over the place where the view of both keeps the original: its own pixels.
  if (Done.Dialog) {
    DrawDialog(Done, Done.Patch.Translated, TTranslationView::Translated);
    DrawDialog(Done, Done.Patch.Both, TTranslationView::Both);
  } else {
    DrawPrint(Done, Done.Patch.Translated, TTranslationView::Translated);
    DrawPrint(Done, Done.Patch.Both, TTranslationView::Both);
  }
  // A patch that covers an older one whole takes its place. One that covers a part (a line printed close
  // under a title) is drawn over it, so the older one now expects there what this text left.
  std::erase_if(Patches, [&](const TPatch& Old) { return Within(Old.Rect, Done.Patch.Rect); });
  for (TPatch& Old : Patches) {
    const TRect Common = Old.Rect.Intersected(Done.Patch.Rect);
    if (Common.IsEmpty()) continue;
    Put(Old.Expected,
        {Common.Left - Old.Rect.Left, Common.Top - Old.Rect.Top, Common.Right - Old.Rect.Left,
         Common.Bottom - Old.Rect.Top},
        Region(Picture, Common));
  }
  Patches.push_back(std::move(Done.Patch));
  if (Patches.size() > PatchLimit) Patches.pop_front();
  Dirty = true;
}

void TTranslation::DrawDialog(TPending& Pending, TBitmap& Target, TTranslationView View) const {
  const TRect& Rect = Pending.Patch.Rect;
  const TRect& Clip = Pending.Clip;
  TCanvas Canvas(Target);
  Canvas.BrushStyle = TBrushStyle::Clear;
  Canvas.Font = Pending.Font;
  const int Left = Clip.Left - Rect.Left;
  const int Top = Clip.Top - Rect.Top;
  std::string Name = Pending.NameTranslation.empty() ? Pending.Name : Pending.NameTranslation;
  if (View == TTranslationView::Both && !Pending.NameTranslation.empty() && !Pending.Name.empty())
    Name = Pending.Name + " \xC2\xB7 " + Pending.NameTranslation;
  if (!Name.empty()) {
    Canvas.Font.Color = NameColor;
    Canvas.TextOutUtf8(Left - NameIndent, Top, Name);
  }
  const int Bottom = std::clamp(Clip.Bottom - Rect.Top, 0, Target.Height());
  if (Pending.TextTranslation.empty()) {
    // The page's own words as the original drew them.
    Canvas.Font.Color = LineColor;
    for (size_t K = 1; K <= Pending.Lines.size(); ++K)
      Canvas.TextOut(Left, Top + LineSpacing * static_cast<int>(K), Pending.Lines[K - 1]);
    return;
  }
  std::vector<TParagraph> Paragraphs;
  if (View == TTranslationView::Both) Paragraphs.push_back({Pending.Text, LineColor});
  Paragraphs.push_back({Pending.TextTranslation, View == TTranslationView::Both ? BelowColor : LineColor});
  DrawParagraphs(Canvas, Left, Top, Clip.Right - Clip.Left, Bottom, Target.Height(), Pending.Font,
                 Paragraphs);
}

void TTranslation::DrawPrint(TPending& Pending, TBitmap& Target, TTranslationView View) const {
  TCanvas Canvas(Target);
  Canvas.BrushStyle = TBrushStyle::Clear;
  Canvas.Font = Pending.Font;
  const int X = Pending.X - Pending.Patch.Rect.Left;
  const int Y = Pending.Y - Pending.Patch.Rect.Top;
  const int Width = Target.Width() - X;
  int LineHeight = Canvas.TextHeight();
  if (View == TTranslationView::Both) {
    // The original stays as drawn; the translation goes below it, smaller.
    Canvas.TextOutUtf8(X, Y, Pending.Text);
    Canvas.Font.Size = std::max(SmallestSize, Pending.Font.Size * 3 / 4);
    Canvas.Font.Color = BelowColor;
  }
  // Shrunk until it fits between its place and the picture's right edge.
  while (Canvas.Font.Size > SmallestSize && Canvas.TextWidthUtf8(Pending.TextTranslation) > Width)
    --Canvas.Font.Size;
  Canvas.TextOutUtf8(X, View == TTranslationView::Both ? Y + LineHeight : Y, Pending.TextTranslation);
}

TBitmap TTranslation::ShownRegion(const TBitmap& Picture, const TRect& Rect, TTranslationView View) const {
  TBitmap Out = Region(Picture, Rect);
  for (const TPatch& Patch : Patches) {
    const TRect Common = Patch.Rect.Intersected(Rect);
    if (Common.IsEmpty()) continue;
    const TBitmap& Shown = View == TTranslationView::Both ? Patch.Both : Patch.Translated;
    for (int Row = Common.Top; Row < Common.Bottom; ++Row)
      std::memcpy(Out.Row(Row - Rect.Top).data() + (Common.Left - Rect.Left),
                  Shown.Row(Row - Patch.Rect.Top).data() + (Common.Left - Patch.Rect.Left),
                  static_cast<size_t>(Common.Width()) * sizeof(TPixel));
  }
  return Out;
}

bool TTranslation::Revalidate(const TBitmap& Picture) {
  const size_t Before = Patches.size();
  std::erase_if(Patches, [&](const TPatch& Patch) { return !Same(Picture, Patch.Rect, Patch.Expected); });
  return Patches.size() != Before;
}

TBitmap TTranslation::Composed(const TBitmap& Picture) {
  Revalidate(Picture);
  TBitmap Out = Picture;
  const TTranslationView View = ViewNow();
  if (View == TTranslationView::Original) return Out;
  for (const TPatch& Patch : Patches)
    Put(Out, Patch.Rect, View == TTranslationView::Both ? Patch.Both : Patch.Translated);
  return Out;
}

void TTranslation::Changed() {
  Dirty = false;
  Comforts.Redraw();
}

TWaitVerdict TTranslation::Ask(const TWaitMoment& Moment) {
  bool Redraw = Dirty;
  if ((Moment.Beginning || Moment.Fade) && Image.HasPicture() && Revalidate(Image.Picture())) Redraw = true;
  const bool Held = Loaded() && ActionHeld(TAction::Translation, Window);
  if (Held != HeldShown) {
    HeldShown = Held;
    Redraw = true;
  }
  if (Redraw) Changed();
  return TWaitVerdict::NoSay;
}

std::optional<uint64_t> TTranslation::WakeAt(const TWaitMoment& Moment) {
  if (!Loaded()) return std::nullopt;
  const std::optional<uint64_t> From = ActionHeldFrom(TAction::Translation, Window);
  if (From && *From > Moment.Now) return From;
  return std::nullopt;
}

bool TTranslation::Shown() const { return !Patches.empty() && ViewNow() != TTranslationView::Original; }

void TTranslation::DrawOn(TBitmap& Overlay) const {
  const TTranslationView View = ViewNow();
  if (View == TTranslationView::Original) return;
  for (const TPatch& Patch : Patches)
    Put(Overlay, Patch.Rect, View == TTranslationView::Both ? Patch.Both : Patch.Translated, 255);
}

void TTranslation::Start(TSettings* Settings, const std::string& Language,
                         const std::filesystem::path& File) {
  const std::string Given = Offer(File);
  const std::string Key = "translation." + Comforts.Folder().filename().string();
  // On the page the settings' file is kept in the browser's storage once it is stored.
  if (Settings != nullptr)
    Remember = [this, Settings, Key](const std::string& Choice) {
      if (Settings->Set(Key, Choice).empty() && Comforts.Stored) Comforts.Stored();
    };
  const std::optional<std::string> Kept = Settings != nullptr ? Settings->Get(Key) : std::nullopt;
  if (!Language.empty()) {
    if (ChooseSaid(Language) && Remember) Remember(Choice());
  } else if (!Given.empty()) {
    ChooseSaid(Given);  // a catalogue given is shown, in the language it names
  } else if (Kept) {
    ChooseSaid(*Kept);
  }
}
