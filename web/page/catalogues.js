// A game's translations dropped with it: a loose .po goes into the game's lang/ folder, beside the
// shallowest Main.Vek, as the player finds its catalogues there (lang/en.po for en.po).

// Entries: [{ Path, File }] of what was dropped; each loose .po (not inside a folder) moves under the game's
// lang/. Gives the entries so placed.
export function WithCatalogues(Entries) {
  const Loose = (Entry) => !Entry.Path.includes('/') && /\.po$/i.test(Entry.Path);
  const Scripts = Entries.filter((Entry) => /(^|\/)main\.vek$/i.test(Entry.Path) && !Loose(Entry))
    .sort((A, B) => A.Path.split('/').length - B.Path.split('/').length);
  if (Scripts.length === 0) return Entries;
  const Folder = Scripts[0].Path.slice(0, Scripts[0].Path.length - 'Main.Vek'.length);
  return Entries.map((Entry) => (Loose(Entry) ? { ...Entry, Path: Folder + 'lang/' + Entry.Path.toLowerCase() } : Entry));
}
