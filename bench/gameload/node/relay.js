// A relay of tarvona_gameload's frames on Node's `ws`: the peer the game server's load
// figures are compared with (benchmark-only, never shipped). It answers exactly as
// floor/FloorRelay.cpp does: "p*gpd%PROFILE" with "n*vn%node", "n*fm" paired in arrival
// order ("n*fom%" with the partner's profile, then "n*sm%0" to the one who waited and
// "n*sm%1" to the other), "g*..." passed to the partner unchanged, "n*od" when one leaves.
//
//   node relay.js [--port N] [--port-file FILE]   (loopback only; port 0 picks one)
'use strict';
const fs = require('fs');
const { WebSocketServer } = require('ws');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const portFile = option('--port-file', '');
const server = new WebSocketServer({
  host: '127.0.0.1',
  port: Number(option('--port', '0')),
  perMessageDeflate: false,
  clientTracking: false,
  backlog: 4096,
});

const G = 0x67, STAR = 0x2a;
let waiting = null;

server.on('connection', (ws, request) => {
  request.socket.setNoDelay(true);
  ws.partner = null;
  ws.profile = null;
  ws.on('message', (data, isBinary) => {
    // Game frames go out as the same bytes, without a decode.
    if (data.length >= 2 && data[0] === G && data[1] === STAR) {
      if (ws.partner) ws.partner.send(data, { binary: false });
      return;
    }
    const text = data.toString();
    if (text.startsWith('p*gpd%') && ws.profile === null) {
      ws.profile = text.slice(6);
      ws.send('n*vn%node');
    } else if (text === 'n*fm' && ws.profile !== null && !ws.partner && waiting !== ws) {
      if (!waiting) {
        waiting = ws;
        return;
      }
      const first = waiting;
      waiting = null;
      first.partner = ws;
      ws.partner = first;
      first.send('n*fom%' + ws.profile);
      ws.send('n*fom%' + first.profile);
      first.send('n*sm%0');
      ws.send('n*sm%1');
    }
  });
  ws.on('close', () => {
    if (waiting === ws) waiting = null;
    const partner = ws.partner;
    ws.partner = null;
    if (partner) {
      partner.partner = null;
      partner.send('n*od');
    }
  });
  ws.on('error', () => {});
});

server.on('listening', () => {
  const port = server.address().port;
  console.log(`node relay listening on 127.0.0.1:${port}`);
  if (portFile) {
    fs.writeFileSync(portFile + '.tmp', `${port}\n`);
    fs.renameSync(portFile + '.tmp', portFile);
  }
});
process.on('SIGTERM', () => process.exit(0));
