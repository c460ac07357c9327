// Writes the player's C++ header for the page's event packing from the page's own table (page/events.js),
// so the two sides cannot drift apart. Usage: node event-header.mjs OUT.h
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';

import { EventBits, EventKind } from './page/events.js';

const Lines = [
  '// The page\'s event packing, made at build time from web/page/events.js by web/event-header.mjs.',
  '#pragma once',
  '',
  '#include <cstdint>',
  '',
  'enum TEventKind : uint32_t { ' + Object.entries(EventKind).map(([Name, Value]) => `ev${Name} = ${Value}`).join(', ') + ' };',
  ...Object.entries(EventBits).map(([Name, Value]) => `inline constexpr uint32_t Event${Name} = ${Value};`),
  '',
];
const Out = process.argv[2];
const Text = Lines.join('\n');
let Old = '';
try { Old = readFileSync(Out, 'utf8'); } catch { /* first build */ }
if (Old !== Text) {
  mkdirSync(dirname(Out), { recursive: true });
  writeFileSync(Out, Text);
}
