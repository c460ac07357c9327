// Tokenizes sample.Vek with the TextMate grammar through the libraries editors use, and checks the scopes.
'use strict';
const fs = require('fs');
const path = require('path');
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const [grammarPath, samplePath] = process.argv.slice(2);

// [line (1-based), token text, the scope it must carry (the innermost one)]
const Expected = [
  [1, '/ a sample of every construct the grammar colours', 'comment.line.vek'],
  [2, '{', 'comment.block.vek'],
  [3, 'block comment: goto(nowhere) "no string"', 'comment.block.vek'],
  [4, '}', 'comment.block.vek'],
  [5, 'variable', 'storage.type.variable.vek'],
  [5, 'count', 'variable.other.vek'],
  [5, 'total', 'variable.other.vek'],
  [6, '#define', 'keyword.control.directive.vek'],
  [6, 'LIMIT', 'entity.name.constant.vek'],
  [6, '$1F', 'constant.numeric.hex.vek'],
  [7, 'Normal Event Begin', 'keyword.other.marker.vek'],
  [8, 'again', 'entity.name.label.vek'],
  [9, '=', 'keyword.operator.vek'],
  [9, '0x10', 'constant.numeric.hex.vek'],
  [10, 'if', 'keyword.control.conditional.vek'],
  [10, 'not', 'keyword.operator.logical.vek'],
  [10, 'less equal', 'support.function.condition.vek'],
  [11, '[', 'punctuation.section.brackets.begin.vek'],
  [11, 'test function', 'support.function.command.vek'],
  [11, '4', 'constant.numeric.decimal.vek'],
  [11, ']', 'punctuation.section.brackets.end.vek'],
  [11, '3', 'constant.numeric.decimal.vek'],
  [12, '      // an indented comment', 'comment.line.double-slash.vek'],
  [13, 'else', 'keyword.control.conditional.vek'],
  [14, 'print', 'support.function.command.vek'],
  [14, 'done 100', 'string.quoted.double.vek'],
  [15, 'for', 'keyword.control.loop.vek'],
  [15, 'to', 'keyword.control.loop.vek'],
  [15, 'step', 'keyword.control.loop.vek'],
  [15, '10', 'constant.numeric.decimal.vek'],
  [16, 'draw bitmap', 'support.function.command.vek'],
  [16, 'Star', 'string.quoted.double.vek'],
  [17, 'goto', 'keyword.control.flow.vek'],
  [17, 'again', 'entity.name.label.vek'],
  [18, 'gosub', 'keyword.control.flow.vek'],
  [18, 'Show', 'entity.name.label.vek'],
  [19, 'halt script', 'keyword.control.flow.vek'],
  [20, 'sub', 'storage.type.function.vek'],
  [20, 'Show', 'entity.name.function.vek'],
  [21, 'return', 'keyword.control.flow.vek'],
];

async function main() {
  const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () =>
      textmate.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath),
  });
  const grammar = await registry.loadGrammar('source.vek');
  const lines = fs.readFileSync(samplePath, 'utf8').split('\n');
  // Every token of every line with the scopes it carries.
  const tokens = [];
  let state = textmate.INITIAL;
  lines.forEach((line, index) => {
    const result = grammar.tokenizeLine(line, state);
    for (const token of result.tokens)
      tokens.push({line: index + 1, text: line.substring(token.startIndex, token.endIndex), scopes: token.scopes});
    state = result.ruleStack;
  });
  let failures = 0;
  for (const [line, text, scope] of Expected) {
    const found = tokens.filter((t) => t.line === line && t.text.trim() === text.trim());
    if (!found.some((t) => t.scopes[t.scopes.length - 1] === scope)) {
      failures++;
      console.log(`line ${line}: "${text}" should be ${scope}; tokens there: ` +
                  JSON.stringify(tokens.filter((t) => t.line === line).map((t) => [t.text, t.scopes.slice(1)])));
    }
  }
  // Nothing of a comment is coloured as code.
  for (const t of tokens.filter((t) => t.line <= 4))
    if (!t.scopes.some((s) => s.startsWith('comment.'))) {
      failures++;
      console.log(`line ${t.line}: "${t.text}" lies in a comment but is ${t.scopes.join(' ')}`);
    }
  console.log(failures === 0 ? `all ${Expected.length} tokens carry their scopes` : `${failures} failures`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
