// Writes the demo's listing for the site (demo/game.json): its title and files from web/page/demo/game.json,
// and what each of its pages reads and draws first, from the native vektool's run of the demo, by which the
// page fetches the demo as it is read. Usage: node listing.mjs VEKTOOL DEMO GAME.JSON OUT
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

const [Vektool, Demo, Given, Out] = process.argv.slice(2);
const Game = JSON.parse(readFileSync(Given, 'utf8'));
const { Pages } = JSON.parse(execFileSync(Vektool, ['pages', Demo], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }));
const Text = JSON.stringify({ ...Game, Pages }) + '\n';
let Old = '';
try { Old = readFileSync(Out, 'utf8'); } catch { /* the first build */ }
if (Old !== Text) writeFileSync(Out, Text);
