// The page's own words in the reader's language: English message ids looked up in the catalogues the build
// writes from po/*.po (words-table.js), the language chosen by navigator.language.
import { Catalogues } from './words-table.js';

// The catalogue's language for a language tag ("ko-KR": "ko"; "pt-BR" finds pt_BR.po before pt.po); ''
// for English, or any language without a catalogue.
export function LanguageOf(Tag) {
  const Full = String(Tag || '').replace('-', '_');
  if (Object.hasOwn(Catalogues, Full)) return Full;
  const Language = Full.split('_')[0].toLowerCase();
  return Object.hasOwn(Catalogues, Language) ? Language : '';
}

const Chosen = LanguageOf(typeof navigator === 'object' ? navigator.language : '');
const Words = Chosen ? Catalogues[Chosen] : {};

// The language the page speaks: 'ko', or '' for English.
export function Language() { return Chosen; }

// The text for an English message id; the id itself where the catalogue has none.
export function Tr(Id) { return Object.hasOwn(Words, Id) ? Words[Id] : Id; }

// Text with {1} to {9} replaced by Values, in whatever order the translation puts them.
export function Filled(Text, ...Values) {
  return Text.replace(/\{([1-9])\}/g, (Place, Digit) => (Digit <= Values.length ? String(Values[Digit - 1]) : Place));
}
