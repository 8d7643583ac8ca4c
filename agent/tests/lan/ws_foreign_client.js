// A foreign WebSocket peer: malformed JSON, short binary frames and traffic
// before registration, then a registration with a wrong proof.
const WebSocket = require('ws');

const url = process.argv[2];
const ws = new WebSocket(url, { rejectUnauthorized: false });
const frameFor = (target) => {
  const id = Buffer.from(target, 'utf8');
  const head = Buffer.alloc(6);
  head[0] = 1; head[1] = 2; head.writeUInt32BE(id.length, 2);
  const req = Buffer.from('req-x', 'utf8');
  const m = Buffer.alloc(4); m.writeUInt32BE(req.length, 0);
  return Buffer.concat([head, id, m, req, Buffer.from([1]), Buffer.from('payload')]);
};

ws.on('open', () => {
  ws.send('{not json');
  ws.send('[1, 2, 3]');
  ws.send(JSON.stringify({ type: 'toolCallStart', fileSize: 1.5 }));
  ws.send(Buffer.from([1, 2, 0]));
  ws.send(Buffer.from([1, 2, 0, 0, 0, 9, 0x64]));
  ws.send(frameFor('dev-a'));
  ws.send(JSON.stringify({ type: 'toolCallStart', content: 'foreign-before-registration' }));
  ws.send(JSON.stringify({ type: 'rpcRequest', toDeviceId: 'dev-a', content: '{"payload":{}}' }));
  ws.send(JSON.stringify({ type: 'clientInfo', fileName: 'dev-a', fileHash: '00', content: 'x', topic: 't' }));
});
ws.on('message', (data, isBinary) => {
  console.log((isBinary ? 'bin:' : 'msg:') + data.toString());
});
ws.on('close', (code) => {
  console.log('closed:' + code);
  process.exit(0);
});
ws.on('error', (err) => {
  console.log('error:' + err.message);
  process.exit(1);
});
setTimeout(() => { console.log('timeout'); process.exit(2); }, 8000);
