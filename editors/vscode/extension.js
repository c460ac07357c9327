// The vek extension: the language server (vektool lsp) for every vek script, the debugger (vektool debug),
// and "Play from here", which starts the player at the page the cursor stands on.
'use strict';

const childProcess = require('child_process');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function setting(name) {
  return vscode.workspace.getConfiguration('vek').get(name);
}

function activate(context) {
  client = new LanguageClient(
    'vek',
    'vek (vektool lsp)',
    { command: setting('vektool'), args: ['lsp'], transport: TransportKind.stdio },
    { documentSelector: [{ language: 'vek' }] }
  );
  client.start().catch((error) => {
    vscode.window.showErrorMessage(vscode.l10n.t('vektool lsp did not start ({0}): set vek.vektool to the vektool program.', String(error)));
  });
  context.subscriptions.push(vscode.commands.registerCommand('vek.playFromHere', playFromHere));
  // The debugger: vektool debug speaks the Debug Adapter Protocol itself.
  context.subscriptions.push(
    vscode.debug.registerDebugAdapterDescriptorFactory('vek', {
      createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(setting('vektool'), ['debug']),
    })
  );
}

// Saves the script, asks the language server which page the cursor's line leads to (vek/pageAt, a run
// without a window), and starts the player with --page at it in the game's folder; the player goes on by
// itself once started.
async function playFromHere() {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.languageId !== 'vek') return;
  const document = editor.document;
  if (document.isUntitled) {
    vscode.window.showErrorMessage(vscode.l10n.t('Save the script first: the player plays the file.'));
    return;
  }
  if (document.isDirty && !(await document.save())) return;
  const file = document.uri.fsPath;
  let page;
  try {
    ({ page } = await client.sendRequest('vek/pageAt', {
      textDocument: { uri: document.uri.toString() },
      position: { line: editor.selection.active.line, character: 0 },
    }));
  } catch (error) {
    vscode.window.showErrorMessage(vscode.l10n.t('The page was not found ({0}).', String(error.message || error)));
    return;
  }
  const player = childProcess.spawn(setting('player'), ['--page', String(page), file], {
    cwd: path.dirname(file),
    detached: true,
    stdio: 'ignore',
  });
  player.on('error', (failure) => {
    vscode.window.showErrorMessage(vscode.l10n.t('The player did not start ({0}): set vek.player to the vek program.', failure.message));
  });
  player.unref();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
