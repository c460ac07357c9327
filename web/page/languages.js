// The languages a game can be read in, offered in the bar over the picture as the game starts (never on
// it): the original, each translation of the game's lang/ folder and each below the original, named in the
// reader's words. Choosing one shows it as the menu's Translation does: the player takes the choice at its
// next turn, says it and keeps it for the game; T and the menu switch it too, and the offer follows.
import { Queue } from './input.js';
import { Filled, Language, Tr } from './words.js';

// Marks a text for the catalogues; it is translated where it shows.
const TrLater = (Id) => Id;
// The languages translations are most often made into, named by the catalogue; others as the browser names
// them in the page's language.
const Names = { en: TrLater('English'), ja: TrLater('Japanese'), zh: TrLater('Chinese') };

// A catalogue's language ("en", "pt_BR") in the page's language; the code itself where nothing names it.
export function LanguageName(Code) {
  if (Object.hasOwn(Names, Code)) return Tr(Names[Code]);
  try {
    return new Intl.DisplayNames([Language() || 'en'], { type: 'language' }).of(Code.replace('_', '-')) || Code;
  } catch {
    return Code;
  }
}

// What a choice of the player's ("off", "en", "en below") says.
export function ChoiceName(Choice) {
  if (Choice === 'off') return Tr('Korean (original)');
  const [Code, Below] = Choice.split(' ');
  return Below === 'below' ? Filled(Tr('{1} below the original'), LanguageName(Code)) : LanguageName(Code);
}

// Bar: the bar over the picture, where the offer stands before the game's name; Page: the bridge, whose
// translationsOffered the player calls with what the game offers (JSON: { choices, choice }).
export function MakeLanguages(Bar, Page) {
  const Offer = document.createElement('select');
  Offer.id = 'languages';
  Offer.setAttribute('aria-label', Tr('Read this game in'));
  Offer.title = Tr('Read this game in');
  Offer.hidden = true;
  Bar.insertBefore(Offer, document.getElementById('status'));
  let Choices = [];
  // The player takes it at its next turn, which the wake starts.
  Offer.addEventListener('change', () => {
    if (!window.Module || !Module._VekChooseTranslation || Offer.selectedIndex < 0) return;
    Module._VekChooseTranslation(Offer.selectedIndex);
    Queue.Wake();
  });
  Page.On('playing', () => { Offer.hidden = true; Choices = []; });
  Page.On('ended', () => { Offer.hidden = true; });

  Page.translationsOffered = (Json) => {
    const { choices, choice } = JSON.parse(Json);
    if (choices.length < 2) { Offer.hidden = true; return; }
    if (choices.join('\n') !== Choices.join('\n')) {
      Choices = choices;
      Offer.replaceChildren(...choices.map((Choice) => new Option(ChoiceName(Choice), Choice)));
    }
    Offer.value = choice;
    Offer.hidden = false;
  };
}
