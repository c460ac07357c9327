// An installed vektool (a package unpacked into a scratch root) packs a game with the page the package
// carries, the build's folders out of its reach, and the pack plays in the browser, then offline. Run by
// the package's test (tests/packaging/DebTest.cmake), which names the root in VEK_INSTALLED and the
// folders to keep out of reach in VEK_HIDE (':' between them).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Launch, PlaysPackOffline, SkyGame } from './helpers.mjs';

const Installed = process.env.VEK_INSTALLED;
const Hidden = (process.env.VEK_HIDE || '').split(':').filter(Boolean);
const Title = '설치본 / Installed';
const Sky = [200, 120, 40];

// Runs Program with each folder of Hidden covered by an empty one, in a mount namespace of its own
// (as root, or as a user who may map themselves to root in one); null where the system gives none.
function OutOfReach(Program, Arguments) {
  const Namespace = process.getuid() === 0 ? ['--mount'] : ['--mount', '--map-root-user'];
  const Cover = 'cd / || exit 97; while [ "$1" != -- ]; do mount -t tmpfs none "$1" || exit 97; shift; done; ' +
    'shift; exec "$@"';
  const Run = spawnSync('unshare',
    [...Namespace, 'sh', '-c', Cover, 'sh', ...Hidden, '--', Program, ...Arguments], { encoding: 'utf8' });
  return Run.error || Run.status === 97 || (Run.status !== 0 && /^unshare: /m.test(Run.stderr)) ? null : Run;
}

let Chrome;
let Work;
before(async () => {
  if (!Installed) return;
  Work = mkdtempSync(join(tmpdir(), 'vek-installed-'));
  Chrome = await Launch();
});
after(async () => {
  await Chrome?.Close();
  if (Work) rmSync(Work, { recursive: true, force: true });
});

const NotInstalled = !Installed && 'VEK_INSTALLED names no unpacked package (ctest -R packaging/deb runs this)';
test('the installed vektool packs with its own page, and the pack plays offline', { skip: NotInstalled },
  async (T) => {
    const Vektool = join(Installed, 'usr', 'bin', 'vektool');
    const Game = join(Work, 'sky');
    const Out = join(Work, 'published');
    SkyGame(Game, Title, Sky);
    // The build's page is out of reach where the pack runs, so the pack can only have taken the package's.
    const Empty = 'for F do [ -z "$(ls -A "$F")" ] || exit 1; done';
    const Reach = OutOfReach('sh', ['-c', Empty, 'sh', ...Hidden]);
    let Result;
    if (Reach) {
      assert.equal(Reach.status, 0, 'the build\'s page stays in reach: ' + Hidden.join(' '));
      Result = OutOfReach(Vektool, ['pack', Game, Out]);
      assert.ok(Result, 'the pack could not run in its own mount namespace');
    } else {
      T.diagnostic('no mount namespace here: the build\'s folders stay in reach (the package test checks that ' +
        'no file of the package names them)');
      Result = spawnSync(Vektool, ['pack', Game, Out], { encoding: 'utf8' });
    }
    assert.equal(Result.status, 0, Result.stderr);
    assert.match(Result.stdout, /before the first picture/);
    // The manifest's icons and the service worker, which a page without them never registers.
    const Manifest = JSON.parse(readFileSync(join(Out, 'manifest.webmanifest'), 'utf8'));
    assert.ok(Manifest.icons.length > 0);
    for (const Icon of Manifest.icons) assert.ok(existsSync(join(Out, Icon.src)), Icon.src);
    assert.ok(existsSync(join(Out, 'sw.js')));
    await PlaysPackOffline(Chrome.Browser, Out, Title, Sky);
  });
