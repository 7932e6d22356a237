-- Drives `quillon lsp` from neovim as an editor user would: the fixture application of
-- tests/fixtures/lsp opened in a buffer, each request sent through neovim's own client, the
-- answers checked against places counted by hand. Prints "N passed, N failed" and exits 1 on
-- any failure. Run by tests/e2e/lsp_neovim.sh (QUILLON_BIN, QUILLON_ROOT).
local bin = os.getenv('QUILLON_BIN')
local root = os.getenv('QUILLON_ROOT')
local passed, failed = 0, 0

local function check(name, ok, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    io.stdout:write('FAIL: ' .. name .. (detail and (': ' .. vim.inspect(detail)) or '') .. '\n')
  end
end

local function uri(name) return vim.uri_from_fname(root .. '/' .. name) end
local function file_of(u) return u:match('([^/]+)$') end
local function where(range)
  return string.format('%d:%d-%d', range.start.line, range.start.character, range['end'].character)
end

local exit_code = nil
local client_id = vim.lsp.start_client({
  name = 'quillon',
  cmd = { bin, 'lsp' },
  root_dir = root,
  init_options = { dialect = 'dbase', usedOnce = true },
  on_exit = function(code) exit_code = code end,
})
check('the client starts', client_id ~= nil)

vim.cmd('edit ' .. root .. '/MAIN.PRG')
local buf = vim.api.nvim_get_current_buf()
vim.lsp.buf_attach_client(buf, client_id)

local function diagnostics_with(code)
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.code == code then table.insert(found, d) end
  end
  return found
end
vim.wait(5000, function() return #diagnostics_with('missing') > 0 end, 20)

-- One request to the server; its result (nil after an error or a time-out).
local function ask(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 5000)
  if not answers or not answers[client_id] then return nil, 'no answer' end
  return answers[client_id].result, answers[client_id].error or answers[client_id].err
end
local function at(name, line, character, more)
  local params = more or {}
  params.textDocument = { uri = uri(name) }
  params.position = { line = line, character = character }
  return params
end

-- Diagnostics of the open buffer: the missing target a warning, the name used once a hint.
local missing = diagnostics_with('missing')
check('missing target: one warning', #missing == 1 and missing[1].severity == vim.diagnostic.severity.WARN
  and missing[1].lnum == 7 and missing[1].col == 3, missing)
local once = diagnostics_with('used-once')
check('used once: a hint when asked for', #once == 1 and once[1].severity == vim.diagnostic.severity.HINT
  and once[1].lnum == 8, once)

-- Definition: DO Greet goes to PROCS.PRG.
local result = ask('textDocument/definition', at('MAIN.PRG', 4, 5))
check('definition of DO Greet', result and #result == 1 and file_of(result[1].uri) == 'PROCS.PRG'
  and where(result[1].range) == '0:10-15', result)
result = ask('textDocument/definition', at('MAIN.PRG', 1, 19))
check('definition of SET PROCEDURE TO Procs', result and #result == 1
  and file_of(result[1].uri) == 'PROCS.PRG' and result[1].range.start.line == 0, result)

-- References across the files, with and without the declaration.
result = ask('textDocument/references', at('PROCS.PRG', 0, 12, { context = { includeDeclaration = true } }))
check('references of Greet with its declaration', result and #result == 3, result)
result = ask('textDocument/references', at('PROCS.PRG', 0, 12, { context = { includeDeclaration = false } }))
local files = {}
for _, l in ipairs(result or {}) do table.insert(files, file_of(l.uri) .. ' ' .. where(l.range)) end
table.sort(files)
check('references of Greet without it', vim.deep_equal(files, { 'MAIN.PRG 4:3-8', 'REPORT.PRG 1:3-8' }), files)

-- Hover: the definition line and the callers.
result = ask('textDocument/hover', at('MAIN.PRG', 4, 4))
local text = result and result.contents and result.contents.value or ''
check('hover shows the definition line', text:find('PROCEDURE Greet', 1, true) ~= nil, text)
check('hover shows the callers', text:find('Called by: MAIN.PRG REPORT.PRG', 1, true) ~= nil, text)

-- Symbols of a file and of the workspace.
result = ask('textDocument/documentSymbol', { textDocument = { uri = uri('PROCS.PRG') } })
local names = {}
for _, s in ipairs(result or {}) do table.insert(names, s.name .. ' ' .. s.range.start.line .. '-' .. s.range['end'].line) end
check('document symbols with their lines', vim.deep_equal(names, { 'Greet 0-6', 'Twice 7-10', 'Unused 11-13' }), names)
result = ask('workspace/symbol', { query = 'gre' })
check('workspace symbol', result and #result == 1 and result[1].name == 'Greet', result)

-- Call hierarchy: who calls Greet, and what REPORT.PRG calls.
local items = ask('textDocument/prepareCallHierarchy', at('PROCS.PRG', 0, 11))
check('prepare call hierarchy', items and #items == 1 and items[1].name == 'Greet', items)
if items and items[1] then
  result = ask('callHierarchy/incomingCalls', { item = items[1] })
  local callers = {}
  for _, c in ipairs(result or {}) do table.insert(callers, c.from.name) end
  table.sort(callers)
  check('incoming calls', vim.deep_equal(callers, { 'MAIN.PRG', 'REPORT.PRG' }), callers)
end
items = ask('textDocument/prepareCallHierarchy', at('MAIN.PRG', 6, 4))
if items and items[1] then
  result = ask('callHierarchy/outgoingCalls', { item = items[1] })
  check('outgoing calls of REPORT.PRG', result and #result == 1 and result[1].to.name == 'Greet', result)
else
  check('prepare call hierarchy on DO Report', false, items)
end

-- Rename across the files; refused for what no name stands at.
result = ask('textDocument/rename', at('MAIN.PRG', 4, 4, { newName = 'Welcome' }))
local edits = 0
for _, list in pairs(result and result.changes or {}) do edits = edits + #list end
check('rename of Greet in three files', edits == 3, result)
local _, err = ask('textDocument/rename', at('MAIN.PRG', 0, 2, { newName = 'x' }))
check('rename refused in a comment', err ~= nil and err.message ~= nil, err)

-- Formatting capitalises the keywords of REPORT.PRG.
result = ask('textDocument/formatting', { textDocument = { uri = uri('REPORT.PRG') },
  options = { tabSize = 3, insertSpaces = true } })
local words = {}
for _, e in ipairs(result or {}) do table.insert(words, e.newText) end
check('formatting', vim.deep_equal(words, { 'DO', 'WITH', 'RETURN', 'FUNCTION', 'PARAMETERS', 'RETURN' }), words)

-- An edit in the buffer: a new missing target shows up, from the buffer, not the disk.
vim.api.nvim_buf_set_lines(buf, 7, 7, false, { 'DO Nowhere' })
vim.wait(5000, function() return #diagnostics_with('missing') == 2 end, 20)
check('a change re-analysed', #diagnostics_with('missing') == 2, diagnostics_with('missing'))
result = ask('textDocument/references', at('MAIN.PRG', 9, 3, { context = { includeDeclaration = false } }))
check('places follow the edit', result and #result == 1 and result[1].range.start.line == 9, result)

-- Shutdown and exit: the server ends with status 0.
vim.lsp.stop_client(client_id)
vim.wait(5000, function() return exit_code ~= nil end, 20)
check('shutdown and exit with status 0', exit_code == 0, exit_code)

io.stdout:write(string.format('%d passed, %d failed\n', passed, failed))
vim.cmd(failed == 0 and 'qa!' or 'cq!')
