// Starts `quillon lsp` for xBase programs; everything else is the language server's.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration('quillon');
  const command = settings.get('path', 'quillon');
  client = new LanguageClient('quillon', 'Quillon', { command, args: ['lsp'] }, {
    documentSelector: [{ scheme: 'file', language: 'xbase' }],
    initializationOptions: {
      dialect: settings.get('dialect'),
      encoding: settings.get('encoding'),
      usedOnce: settings.get('usedOnce'),
    },
    synchronize: { configurationSection: 'quillon' },
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
