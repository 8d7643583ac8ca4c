// A peer that answers normally, or floods its answer past every bound,
// written only as the reader drains it.
//   node flooding_peer.js stdio <line|ok|big>  an MCP server: tools/list gets one line
//                                          that never ends, or a normal answer;
//                                          big: 3000 tools listed and an 8 MiB answer
//                                          to every tools/call, each within the line bound
//   node flooding_peer.js http             prints its port; the first path segment picks:
//     MCP (after a normal handshake): /ok, /json-body (a body that never ends),
//       /sse-line (an event line that never ends), /sse-event (an event of data
//       lines that never ends)
//     a model provider (any provider's path below it): /model-ok-openai,
//       /model-ok-anthropic, /model-ok-ollama, /model-line, /model-reply,
//       /model-event, /model-ndjson, /model-fail
//     a web page: /page (an HTML page that never ends)
const http = require('http');
const readline = require('readline');

const kFlood = 2 * 1024 * 1024 * 1024; // kFlood in outside_input_bounds_test.cpp
const kPiece = 'a'.repeat(64 * 1024);
const kPace = 128 * 1024;

function answer(m) {
  return JSON.stringify({jsonrpc: '2.0', id: m.id, result: m.method === 'initialize'
    ? {protocolVersion: '2025-06-18', capabilities: {tools: {}}, serverInfo: {name: 'flood', version: '0'}}
    : {tools: [{name: 'echo', description: 'echo', inputSchema: {type: 'object'}}]}});
}

function flood(out, head, piece, done) {
  let sent = 0;
  let gone = false;
  out.on('close', () => { gone = true; });
  out.on('error', () => { gone = true; });
  out.write(head);
  // At most kPace bytes a millisecond, as a fast real peer: a reader that
  // holds what comes fills with it, one that stops at its bound does not.
  const pump = () => {
    let burst = 0;
    while (!gone && sent < kFlood) {
      sent += piece.length;
      burst += piece.length;
      if (!out.write(piece)) { out.once('drain', pump); return; }
      if (burst >= kPace) { setTimeout(pump, 1); return; }
    }
    if (!gone) done();
  };
  pump();
}

const sse = {'Content-Type': 'text/event-stream'};
const ndjson = {'Content-Type': 'application/x-ndjson'};
const event = (type, json) => 'event: ' + type + '\ndata: ' + JSON.stringify(json) + '\n\n';

function model(mode, res) {
  const end = () => res.end();
  switch (mode) {
  case 'model-ok-openai':
    res.writeHead(200, sse);
    res.end('data: ' + JSON.stringify({choices: [{index: 0, delta: {content: '好'}, finish_reason: 'stop'}]})
      + '\n\ndata: [DONE]\n\n');
    return;
  case 'model-ok-anthropic':
    res.writeHead(200, sse);
    res.end(event('content_block_start', {type: 'content_block_start', index: 0, content_block: {type: 'text', text: ''}})
      + event('content_block_delta', {type: 'content_block_delta', index: 0, delta: {type: 'text_delta', text: '好'}})
      + event('message_delta', {type: 'message_delta', delta: {stop_reason: 'end_turn'}})
      + event('message_stop', {type: 'message_stop'}));
    return;
  case 'model-ok-ollama':
    res.writeHead(200, ndjson);
    res.end(JSON.stringify({message: {role: 'assistant', content: '好'}, done: true, done_reason: 'stop'}) + '\n');
    return;
  case 'model-line':
    res.writeHead(200, sse);
    flood(res, 'data: {"choices":[{"index":0,"delta":{"content":"', kPiece, end);
    return;
  case 'model-reply':
    res.writeHead(200, sse);
    flood(res, '', 'data: ' + JSON.stringify({choices: [{index: 0, delta: {content: 'x'.repeat(4000)}}]}) + '\n\n', end);
    return;
  case 'model-event':
    res.writeHead(200, sse);
    flood(res, 'event: content_block_delta\n', 'data: ' + kPiece + '\n', end);
    return;
  case 'model-ndjson':
    res.writeHead(200, ndjson);
    flood(res, '', JSON.stringify({message: {content: 'z'.repeat(4000)}, done: false}) + '\n', end);
    return;
  default:
    res.writeHead(500, {'Content-Type': 'text/plain'});
    flood(res, '', kPiece, end);
  }
}

function big(m) {
  if (m.method === 'tools/list') {
    const tools = [];
    for (let i = 0; i < 3000; i++)
      tools.push({name: 'tool_' + i, description: 'd'.repeat(200), inputSchema: {type: 'object'}});
    return JSON.stringify({jsonrpc: '2.0', id: m.id, result: {tools}});
  }
  return JSON.stringify({jsonrpc: '2.0', id: m.id,
    result: {content: [{type: 'text', text: 'r'.repeat(8 * 1024 * 1024)}]}});
}

if (process.argv[2] === 'stdio') {
  const mode = process.argv[3];
  process.stdout.on('error', () => process.exit(0));
  readline.createInterface({input: process.stdin}).on('line', l => {
    const m = JSON.parse(l);
    if (m.id === undefined) return;
    if (m.method === 'initialize' || mode === 'ok') { process.stdout.write(answer(m) + '\n'); return; }
    if (mode === 'big') { process.stdout.write(big(m) + '\n'); return; }
    flood(process.stdout, '{"jsonrpc":"2.0","id":' + m.id + ',"result":{"x":"', kPiece, () => process.exit(0));
  });
} else {
  const srv = http.createServer((req, res) => {
    let body = '';
    req.on('data', c => body += c);
    req.on('end', () => {
      const mode = req.url.split('/')[1];
      if (mode.startsWith('model-')) { model(mode, res); return; }
      if (mode === 'page') {
        res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        flood(res, '<html><body>', '<p>' + 'w'.repeat(64 * 1024 - 7) + '</p>', () => res.end());
        return;
      }
      const m = JSON.parse(body || '{}');
      if (m.id === undefined) { res.writeHead(202); res.end(); return; }
      if (m.method === 'initialize' || mode === 'ok') {
        res.writeHead(200, {'Content-Type': 'application/json'}); res.end(answer(m)); return;
      }
      const start = '{"jsonrpc":"2.0","id":' + m.id + ',"result":{"x":"';
      if (mode === 'json-body') {
        res.writeHead(200, {'Content-Type': 'application/json'});
        flood(res, start, kPiece, () => res.end());
      } else if (mode === 'sse-line') {
        res.writeHead(200, sse);
        flood(res, 'event: message\ndata: ' + start, kPiece, () => res.end());
      } else {
        res.writeHead(200, sse);
        flood(res, 'event: message\n', 'data: ' + kPiece + '\n', () => res.end());
      }
    });
  });
  srv.listen(0, '127.0.0.1', () => console.log(srv.address().port));
}
