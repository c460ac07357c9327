// The names of a game's files as the page stores them: "/" between folders, no "." or "..", and bounds on
// length and depth that any real game keeps far below (a name thousands of folders deep costs the file
// system time for each of its folders).
export const MaxNameBytes = 1024;
export const MaxNameDepth = 64;

// The relative path without empty parts, "." and ".."; "\" separates folders as "/" does.
export function Clean(Path) {
  return Path.replace(/\\/g, '/').split('/').filter((Part) => Part && Part !== '.' && Part !== '..').join('/');
}

// Why a name cannot be stored, or '' when it can. Bytes: the name's length as written in the archive.
export function NameProblem(Name, Bytes = new TextEncoder().encode(Name).length) {
  if (Bytes > MaxNameBytes) return 'a name is longer than ' + MaxNameBytes + ' bytes';
  const Depth = Name.split(/[\\/]/).filter(Boolean).length;
  if (Depth > MaxNameDepth) return 'a name is more than ' + MaxNameDepth + ' folders deep';
  return '';
}
