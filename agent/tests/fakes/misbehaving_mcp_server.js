// A stdio MCP server that misbehaves the way its mode names. Each start and
// each tools/call it receives is a line of the log file, so a test counts how
// often the server was started and how often a call reached it.
//   node misbehaving_mcp_server.js <mode> <log file>
//     ok             a normal server with one tool, "act"
//     die-on-call    exits with code 3 on tools/call, before answering
//     flood-on-call  answers tools/call with one line of 17 MiB
//     mute-on-call   never answers tools/call
//     silent         never answers anything
//     garbage        answers every request with a line that is no JSON
//     die-at-start   exits with code 2 at once
const fs = require('fs');
const readline = require('readline');

const [mode, log] = process.argv.slice(2);
const note = line => fs.appendFileSync(log, line + '\n');
note('start');
if (mode === 'die-at-start') process.exit(2);

const send = json => process.stdout.write(JSON.stringify(json) + '\n');
readline.createInterface({input: process.stdin}).on('line', text => {
  let m;
  try { m = JSON.parse(text); } catch (e) { return; }
  if (m.id === undefined || mode === 'silent') return;
  if (mode === 'garbage') {
    process.stdout.write('Server listening on stdio (this is not JSON)\n');
    return;
  }
  if (m.method === 'initialize') {
    send({jsonrpc: '2.0', id: m.id, result: {protocolVersion: '2025-06-18', capabilities: {tools: {}},
                                             serverInfo: {name: 'misbehaving', version: '0'}}});
  } else if (m.method === 'tools/list') {
    send({jsonrpc: '2.0', id: m.id, result: {tools: [{name: 'act', description: 'acts once',
                                                      inputSchema: {type: 'object'}}]}});
  } else if (m.method === 'tools/call') {
    note('call ' + m.params.name);
    if (mode === 'die-on-call') process.exit(3);
    if (mode === 'mute-on-call') return;
    const text = mode === 'flood-on-call' ? 'a'.repeat(17 * 1024 * 1024) : 'done';
    send({jsonrpc: '2.0', id: m.id, result: {content: [{type: 'text', text}]}});
  } else {
    send({jsonrpc: '2.0', id: m.id, error: {code: -32601, message: 'Method not found'}});
  }
});
