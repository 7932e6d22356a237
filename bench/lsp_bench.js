// Times `quillon lsp` on a generated application, driven by the protocol client VS Code is built
// on, and checks its answers against the batch JSON of the same files. Not a test: it fails
// nothing by speed. Usage (bench/lsp_bench.sh runs it):
//   node bench/lsp_bench.js QUILLON FOLDER BATCH_JSON
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');

const [quillon, folder, batchJson] = process.argv.slice(2);
const rounds = Number(process.env.QUILLON_BENCH_REQUESTS || 200);
const now = () => Number(process.hrtime.bigint()) / 1e6;  // milliseconds
const uriOf = (name) => 'file://' + path.join(folder, name);
const nameOf = (uri) => decodeURIComponent(uri).split('/').pop();

// The files as the server reads them: lines of code page bytes (latin1 keeps one char a byte).
const files = fs.readdirSync(folder).filter((f) => /\.prg$/i.test(f)).sort();
const lines = {};
for (const f of files) lines[f] = fs.readFileSync(path.join(folder, f), 'latin1').split(/\r\n|\n|\r/);

function percentile(values, p) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}
const problems = [];
function problem(text) { if (problems.length < 20) problems.push(text); else problems.length++; }

// Every range returned must hold the name it is about, in any letter case.
function checkRange(file, range, name, what) {
  const line = (lines[file] || [])[range.start.line] || '';
  const text = line.substring(range.start.character, range.end.character);
  if (text.toUpperCase() !== name.toUpperCase()) problem(`${what}: ${file}:${range.start.line + 1} holds "${text}", not ${name}`);
}

async function main() {
  const t0 = now();
  const server = spawn(quillon, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  let firstDiagnostics = null;
  const diagnostics = {};
  let onDiagnostics = null;
  connection.onNotification('textDocument/publishDiagnostics', (p) => {
    if (firstDiagnostics === null) firstDiagnostics = now() - t0;
    diagnostics[nameOf(p.uri)] = p.diagnostics;
    if (onDiagnostics) onDiagnostics(p);
  });
  connection.listen();
  await connection.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: 'file://' + folder, capabilities: {}, workspaceFolders: null,
    initializationOptions: { usedOnce: true },
  });
  connection.sendNotification(rpc.InitializedNotification.type, {});
  const ask = (method, params) => connection.sendRequest(method, params);
  const symbolsOf = (f) => ask('textDocument/documentSymbol', { textDocument: { uri: uriOf(f) } });
  await symbolsOf(files[0]);
  const started = now() - t0;  // the first request waits for the first whole analysis
  const memory = (field) => Number((new RegExp(field + ':\\s*(\\d+)').exec(
    fs.readFileSync(`/proc/${server.pid}/status`, 'utf8')) || [0, 0])[1]) / 1024;
  const startRss = memory('VmRSS');

  // documentSymbol of every file, in turn.
  const symbols = {};
  const symbolTimes = [];
  for (let i = 0; i < rounds; i++) {
    const f = files[i % files.length];
    const t = now();
    symbols[f] = await symbolsOf(f);
    symbolTimes.push(now() - t);
  }
  const definitions = [];
  for (const f of files) {
    if (!symbols[f]) symbols[f] = await symbolsOf(f);
    for (const s of symbols[f]) {
      checkRange(f, s.selectionRange, s.name, 'documentSymbol');
      definitions.push({ file: f, name: s.name, line: s.selectionRange.start.line, character: s.selectionRange.start.character });
    }
  }

  // references of each definition (the calls), and of variables.
  const referenceTimes = [];
  const calls = [];
  const asked = new Set();  // a name defined twice has the same calls: asked once
  for (const d of definitions) {
    if (asked.has(d.name.toUpperCase())) continue;
    asked.add(d.name.toUpperCase());
    const t = now();
    const refs = await ask('textDocument/references', {
      textDocument: { uri: uriOf(d.file) }, position: { line: d.line, character: d.character },
      context: { includeDeclaration: false } });
    referenceTimes.push(now() - t);
    for (const r of refs) {
      checkRange(nameOf(r.uri), r.range, d.name, 'references');
      calls.push({ target: d.name.toUpperCase(), file: nameOf(r.uri), line: r.range.start.line, character: r.range.start.character });
    }
  }
  const variableSites = [];
  const variableCounts = new Map();  // name: how many references the server gives
  for (const f of files)
    lines[f].forEach((text, line) => {
      const m = /^(\s*)([A-Za-z_][A-Za-z0-9_]*) = /.exec(text);
      if (m && variableSites.length < rounds * 4 && line % 7 === 0) variableSites.push({ file: f, line, character: m[1].length, name: m[2] });
    });
  for (let i = 0; i < Math.min(rounds, variableSites.length); i++) {
    const v = variableSites[(i * 37) % variableSites.length];
    const t = now();
    const refs = await ask('textDocument/references', {
      textDocument: { uri: uriOf(v.file) }, position: { line: v.line, character: v.character },
      context: { includeDeclaration: false } });
    referenceTimes.push(now() - t);
    if (refs.length === 0) problem(`references: none for ${v.name} at ${v.file}:${v.line + 1}`);
    variableCounts.set(v.name.toUpperCase(), refs.length);
    for (const r of refs) checkRange(nameOf(r.uri), r.range, v.name, 'references');
  }

  // definition at call sites.
  const definitionTimes = [];
  for (let i = 0; i < Math.min(rounds, calls.length); i++) {
    const c = calls[(i * 7919) % calls.length];
    const t = now();
    const found = await ask('textDocument/definition', {
      textDocument: { uri: uriOf(c.file) }, position: { line: c.line, character: c.character + 1 } });
    definitionTimes.push(now() - t);
    if (found.length === 0) problem(`definition: none for ${c.target} at ${c.file}:${c.line + 1}`);
    for (const l of found) checkRange(nameOf(l.uri), l.range, c.target, 'definition');
  }

  // A one-line change in the main program: a new call of a missing program, so that its
  // diagnostics change and are sent again.
  const main = files.find((f) => /^main\.prg$/i.test(f)) || files[0];
  const text = fs.readFileSync(path.join(folder, main), 'latin1');
  connection.sendNotification('textDocument/didOpen', {
    textDocument: { uri: uriOf(main), languageId: 'xbase', version: 1, text } });
  // The findings of the first reading, before any change.
  const findings = [];
  for (const [f, list] of Object.entries(diagnostics))
    for (const d of list) {
      const line = (lines[f] || [])[d.range.start.line] || '';
      findings.push(`${d.code} ${line.substring(d.range.start.character, d.range.end.character).toUpperCase()}`);
    }
  await new Promise((resolve) => setTimeout(resolve, 1000));  // the reading of the open buffer
  const changeTimes = [];
  for (let k = 1; k <= 20; k++) {
    const name = `NOWHERE${k}`;
    const seen = new Promise((resolve) => {
      onDiagnostics = (p) => {
        if (nameOf(p.uri) === main && p.diagnostics.some((d) => d.message.includes(name))) resolve();
      };
    });
    const t = now();
    connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: uriOf(main), version: k + 1 },
      contentChanges: [{ range: { start: { line: 1, character: 0 }, end: { line: 1, character: 0 } }, text: `DO ${name}\r\n` }] });
    const timedOut = await Promise.race([seen.then(() => false),
      new Promise((resolve) => setTimeout(() => resolve(true), 5000))]);
    if (timedOut) { problem(`change: no diagnostics naming ${name} within 5 s`); break; }
    changeTimes.push(now() - t);
  }
  onDiagnostics = null;
  const peak = memory('VmHWM');
  const endRss = memory('VmRSS');

  await ask('shutdown');
  connection.sendNotification('exit');

  // Against the batch JSON: the same definitions and calls, nothing else.
  const comparison = compareWithBatch(definitions, calls, findings, variableCounts);

  const lineCount = files.reduce((n, f) => n + lines[f].length, 0);
  const ms = (v) => (v === undefined || v === null ? NaN : v).toFixed(2).padStart(8) + ' ms';
  console.log(`${lineCount} lines in ${files.length} files`);
  console.log(`  start (first answer)        ${ms(started)}`);
  console.log(`  first diagnostics           ${ms(firstDiagnostics)}`);
  console.log(`  definition        p95       ${ms(percentile(definitionTimes, 0.95))}  (${definitionTimes.length} requests)`);
  console.log(`  documentSymbol    p95       ${ms(percentile(symbolTimes, 0.95))}  (${symbolTimes.length} requests)`);
  console.log(`  references        p95       ${ms(percentile(referenceTimes, 0.95))}  (${referenceTimes.length} requests)`);
  console.log(`  diagnostics after a change  ${ms(percentile(changeTimes, 0.5))} median, ${ms(percentile(changeTimes, 0.95))} p95`);
  console.log(`  memory: peak ${peak.toFixed(1)} MB, after the start ${startRss.toFixed(1)} MB, at the end ${endRss.toFixed(1)} MB`);
  console.log(`  against the batch JSON      ${comparison}`);
  console.log(`  ranges holding their name   ${problems.length === 0 ? 'all' : problems.length + ' wrong'}`);
  for (const p of problems.slice(0, 20)) console.log(`    ${p}`);
  process.exit(0);
}

// The batch run's definitions and calls of procedures and functions, by name, file and line.
function compareWithBatch(definitions, calls, findings, variableCounts) {
  if (!batchJson || !fs.existsSync(batchJson)) return 'no batch JSON';
  const batch = JSON.parse(fs.readFileSync(batchJson, 'utf8'));
  const pathOf = {};
  for (const f of batch.files || []) pathOf[f.name] = (f.path || f.name).split('/').pop().toUpperCase();
  const key = (name, file, line) => `${name.toUpperCase()} ${file.toUpperCase()}:${line}`;
  const count = (list) => list.reduce((m, k) => m.set(k, (m.get(k) || 0) + 1), new Map());
  const diff = (a, b) => { let n = 0; for (const [k, v] of a) n += Math.max(0, v - (b.get(k) || 0)); return n; };
  const batchDefs = count((batch.definitions || []).map((d) => key(d.name, pathOf[d.file] || d.file, d.line)));
  const ourDefs = count(definitions.map((d) => key(d.name, d.file, d.line + 1)));
  const routine = (k) => k === 'procedure' || k === 'function';
  const batchCalls = count((batch.calls || []).filter((c) => routine(c.target_kind))
    .map((c) => key(c.target, pathOf[c.file] || c.file, c.line)));
  const ourCalls = count(calls.map((c) => key(c.target, c.file, c.line + 1)));
  let shown = 0;
  for (const [k, v] of ourCalls)
    if (v > (batchCalls.get(k) || 0) && shown++ < 5) problem(`call only from the server: ${k}`);
  for (const [k, v] of batchCalls)
    if (v > (ourCalls.get(k) || 0) && shown++ < 10) problem(`call only in the batch JSON: ${k}`);
  // The checks: the names each one lists, against the names at the diagnostics' ranges.
  const codes = { missing: 'missing', never_called: 'never-called', defined_more_than_once: 'twice', used_once: 'used-once', same_10: 'same-10' };
  const batchChecks = new Set();
  for (const [list, code] of Object.entries(codes))
    for (const name of (batch.checks || {})[list] || []) batchChecks.add(`${code} ${name.toUpperCase()}`);
  const ourChecks = new Set(findings.filter((f) => Object.values(codes).includes(f.split(' ')[0])));
  const missingChecks = [...batchChecks].filter((c) => !ourChecks.has(c));
  const extraChecks = [...ourChecks].filter((c) => !batchChecks.has(c));
  for (const c of missingChecks.slice(0, 5)) problem(`check only in the batch JSON: ${c}`);
  for (const c of extraChecks.slice(0, 5)) problem(`check only from the server: ${c}`);
  // The variables asked for: as many references as the batch run's cross reference has.
  const batchRefs = new Map((batch.names || []).map((n) => [n.name.toUpperCase(), (n.refs || []).length]));
  let sameCounts = 0;
  for (const [name, n] of variableCounts) {
    if (batchRefs.get(name) === n) sameCounts++;
    else problem(`references of ${name}: ${n} from the server, ${batchRefs.get(name)} in the batch JSON`);
  }
  return `variables ${sameCounts} of ${variableCounts.size} with the same reference count; ` +
    `definitions ${sum(batchDefs)} batch / ${sum(ourDefs)} server, ${diff(batchDefs, ourDefs)} missing, ` +
    `${diff(ourDefs, batchDefs)} extra; calls ${sum(batchCalls)} / ${sum(ourCalls)}, ` +
    `${diff(batchCalls, ourCalls)} missing, ${diff(ourCalls, batchCalls)} extra; ` +
    `checks ${batchChecks.size} / ${ourChecks.size}, ${missingChecks.length} missing, ${extraChecks.length} extra`;
}
function sum(map) { let n = 0; for (const v of map.values()) n += v; return n; }

main().catch((e) => { console.log(`bench failed: ${e && e.stack ? e.stack : e}`); process.exit(1); });
