// Drives `quillon lsp` through the protocol client VS Code is built on, for the requests
// neovim 0.7 cannot make: semantic tokens and folding ranges; and the ways a session ends.
// Usage: node lsp_client_test.js QUILLON FOLDER (FOLDER holds the fixture application).
// Prints "N passed, N failed"; exits 1 on any failure.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');

const [quillon, folder] = process.argv.slice(2);
let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else {
    failed++;
    console.log(`FAIL: ${name}: ${JSON.stringify(detail)}`);
  }
}
const uri = (name) => 'file://' + path.join(folder, name);

function start(options) {
  const server = spawn(quillon, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  connection.listen();
  const exited = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
  return { server, connection, exited, options };
}

async function initialize(s, root = folder) {
  await s.connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: 'file://' + root, capabilities: {},
    initializationOptions: s.options || {}, workspaceFolders: null,
  });
  s.connection.sendNotification(rpc.InitializedNotification.type, {});
}

// The semantic tokens of a file as "line:column-end type" strings.
function decode(data, types) {
  const out = [];
  let line = 0;
  let column = 0;
  for (let i = 0; i < data.length; i += 5) {
    line += data[i];
    column = data[i] === 0 ? column + data[i + 1] : data[i + 1];
    out.push(`${line}:${column}-${column + data[i + 2]} ${types[data[i + 3]]}`);
  }
  return out;
}

async function main() {
  const s = start();
  const init = await s.connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: 'file://' + folder, capabilities: {}, workspaceFolders: null,
  });
  s.connection.sendNotification(rpc.InitializedNotification.type, {});
  const legend = init.capabilities.semanticTokensProvider.legend.tokenTypes;
  check('a legend of token types', legend.includes('keyword') && legend.includes('variable'), legend);

  const tokens = await s.connection.sendRequest('textDocument/semanticTokens/full',
    { textDocument: { uri: uri('PROCS.PRG') } });
  const got = decode(tokens.data, legend);
  const expect = [
    '0:0-9 keyword', '0:10-15 function',  // PROCEDURE Greet
    '1:0-10 keyword', '1:11-14 variable',  // PARAMETERS who
    '2:0-2 keyword', '2:3-6 variable', '2:9-12 string',  // IF who = "?"
    '3:5-14 string', '3:17-20 variable',  // ? "Hello, " + who
    '4:0-5 keyword', '5:0-6 keyword',  // ENDIF, RETURN
  ];
  for (const t of expect) check(`semantic token ${t}`, got.includes(t), got.slice(0, 30));
  const report = decode((await s.connection.sendRequest('textDocument/semanticTokens/full',
    { textDocument: { uri: uri('REPORT.PRG') } })).data, legend);
  check('a comment line is one comment token', report[0] === '0:0-19 comment', report.slice(0, 3));
  check('no keyword inside the comment', !report.some((t) => t.startsWith('0:') && t.endsWith('keyword')), report);

  const folds = await s.connection.sendRequest('textDocument/foldingRange',
    { textDocument: { uri: uri('PROCS.PRG') } });
  check('the IF block folds', folds.length === 1 && folds[0].startLine === 2 && folds[0].endLine === 4, folds);

  const unknown = await s.connection.sendRequest('quillon/noSuchThing', {}).then(() => null, (e) => e);
  check('an unknown method is an error, the server goes on', unknown && unknown.code === -32601, unknown);
  const again = await s.connection.sendRequest('workspace/symbol', { query: 'unused' });
  check('still answering after the error', again.length === 1 && again[0].name === 'Unused', again);

  await s.connection.sendRequest(rpc.ShutdownRequest.type);
  s.connection.sendNotification(rpc.ExitNotification.type);
  check('exit after shutdown: status 0', (await s.exited) === 0, null);
  s.connection.dispose();

  // The diagnostics are the batch run's findings of the same folder, place for place: each
  // check's GNU line (path:line:column ... [check]) is a diagnostic there with that code, and
  // there is no other.
  {
    const json = path.join(require('os').tmpdir(), `quillon-lsp-${process.pid}.json`);
    const batch = require('child_process').spawnSync(path.resolve(quillon), ['--format=json',
      '--reading=language', '--checks', '--force', '.', '-o', json], { cwd: folder, encoding: 'utf8' });
    fs.rmSync(json, { force: true });
    const expected = String(batch.stderr).split('\n')
      .map((l) => /^(?:\.\/)?(.*):(\d+):(\d+): warning: .*\[([a-z0-9-]+)\]$/.exec(l))
      .filter((m) => m && m[4] !== 'unreached').map((m) => `${m[1]}:${m[2]}:${m[3]} ${m[4]}`).sort();
    const d = start({ usedOnce: true });
    const published = {};
    d.connection.onNotification('textDocument/publishDiagnostics', (p) => { published[p.uri] = p.diagnostics; });
    await initialize(d);
    await d.connection.sendRequest('workspace/symbol', { query: '' });  // the first analysis done
    await new Promise((resolve) => setTimeout(resolve, 300));
    const got = [];
    for (const [u, list] of Object.entries(published))
      for (const x of list)
        if (x.code !== 'unreached')
          got.push(`${u.split('/').pop()}:${x.range.start.line + 1}:${x.range.start.character + 1} ${x.code}`);
    got.sort();
    check('the diagnostics are the batch run\'s findings', expected.length > 0 &&
      JSON.stringify(got) === JSON.stringify(expected), { got, expected });
    await d.connection.sendRequest(rpc.ShutdownRequest.type);
    d.connection.sendNotification(rpc.ExitNotification.type);
    await d.exited;
    d.connection.dispose();
  }

  // A project file: its dialect (Clipper's // comments) and the folders it leaves out.
  const os = require('os');
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'quillon-lsp-'));
  fs.mkdirSync(path.join(project, 'OLD'));
  fs.writeFileSync(path.join(project, 'quillon.toml'), 'dialect = "clipper"\nexclude = ["OLD"]\n');
  fs.writeFileSync(path.join(project, 'MAIN.PRG'), '// a note\r\nFUNCTION Main()\r\nRETURN NIL\r\n');
  fs.writeFileSync(path.join(project, 'OLD', 'GONE.PRG'), 'PROCEDURE Hidden\r\nRETURN\r\n');
  const p = start();
  const pInit = await p.connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: 'file://' + project, capabilities: {}, workspaceFolders: null,
  });
  p.connection.sendNotification(rpc.InitializedNotification.type, {});
  const pLegend = pInit.capabilities.semanticTokensProvider.legend.tokenTypes;
  const note = decode((await p.connection.sendRequest('textDocument/semanticTokens/full',
    { textDocument: { uri: 'file://' + path.join(project, 'MAIN.PRG') } })).data, pLegend);
  check('the project file\'s dialect: // is a comment', note[0] === '0:0-9 comment', note.slice(0, 3));
  const hidden = await p.connection.sendRequest('workspace/symbol', { query: 'hidden' });
  check('the project file\'s exclude leaves OLD out', hidden.length === 0, hidden);
  const mainSymbol = await p.connection.sendRequest('workspace/symbol', { query: 'main' });
  check('the rest is read', mainSymbol.length === 1, mainSymbol);
  await p.connection.sendRequest(rpc.ShutdownRequest.type);
  p.connection.sendNotification(rpc.ExitNotification.type);
  await p.exited;
  p.connection.dispose();

  // A faulty project file is said to the client, and the server goes on without it.
  fs.writeFileSync(path.join(project, 'quillon.toml'), 'colour = "red"\n');
  const b = start();
  const said = new Promise((resolve) => b.connection.onNotification('window/showMessage', (m) => resolve(m.message)));
  await initialize(b, project);
  const message = await Promise.race([said, new Promise((resolve) => setTimeout(() => resolve(null), 5000))]);
  check('a faulty project file is said', message !== null && message.includes('quillon.toml'), message);
  const still = await b.connection.sendRequest('workspace/symbol', { query: 'hidden' });
  check('... and the folder is read without it', still.length === 1, still);
  await b.connection.sendRequest(rpc.ShutdownRequest.type);
  b.connection.sendNotification(rpc.ExitNotification.type);
  await b.exited;
  b.connection.dispose();
  fs.rmSync(project, { recursive: true, force: true });

  // Exit without shutdown: status 1, as the protocol says.
  const t = start();
  await initialize(t);
  t.connection.sendNotification(rpc.ExitNotification.type);
  check('exit without shutdown: status 1', (await t.exited) === 1, null);
  t.connection.dispose();

  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.log(`FAIL: ${e && e.stack ? e.stack : e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
