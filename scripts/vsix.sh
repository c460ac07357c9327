#!/usr/bin/env bash
# Packages the VS Code extension as BUILD/vek.vsix: editors/vscode/ with the one grammar,
# editors/vek.tmLanguage.json, staged in BUILD/vscode/ (the source tree stays clean), its node packages
# (the language client, and npm's @vscode/vsce that packs it) pinned by editors/vscode/package-lock.json.
#   scripts/vsix.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)"
stage="$build/vscode"
# The stage holds what the package takes and nothing left from an earlier one (its node packages stay).
mkdir -p "$stage"
find "$stage" -mindepth 1 -maxdepth 1 ! -name node_modules -exec rm -rf {} +
mkdir -p "$stage/syntaxes" "$stage/l10n"
cp editors/vscode/package.json editors/vscode/package-lock.json editors/vscode/extension.js \
   editors/vscode/language-configuration.json editors/vscode/package.nls.json \
   editors/vscode/package.nls.ko.json editors/vscode/README.md "$stage/"
cp editors/vscode/l10n/*.json "$stage/l10n/"
cp editors/vek.tmLanguage.json "$stage/syntaxes/"
# What the package leaves out beside the packer (vsce takes the dependencies only): the lockfile, and the
# dependencies' type declarations and source maps, which nothing runs.
printf '%s\n' package-lock.json 'node_modules/.vek-lock' '**/*.map' '**/*.d.ts' > "$stage/.vscodeignore"
# The node packages again only when the lockfile changed.
if [ ! -f "$stage/node_modules/.vek-lock" ] || ! cmp -s "$stage/package-lock.json" "$stage/node_modules/.vek-lock"; then
  echo "vsix: installing the extension's node packages"
  (cd "$stage" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.vek-lock)
fi
(cd "$stage" && npx --no-install vsce package --skip-license --allow-missing-repository --out "$build/vek.vsix")
