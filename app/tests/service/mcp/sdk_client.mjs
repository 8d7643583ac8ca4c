// Drives the in-app MCP server through the official SDK client.
// usage: node sdk_client.mjs <url> <calls.json> [key]
//   calls.json: {"calls": [{"name", "arguments"}], "repeat": n}
// Prints one JSON object: the listed tool names, each call's result (or
// error), and with "repeat" the latency of every call in microseconds.
import { readFileSync } from 'node:fs';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';

const [url, callsFile, key] = process.argv.slice(2);
const plan = JSON.parse(readFileSync(callsFile, 'utf8'));
const headers = key ? { Authorization: `Bearer ${key}` } : {};
const transport = new StreamableHTTPClientTransport(new URL(url), { requestInit: { headers } });
const client = new Client({ name: 'tavrio-sdk-test', version: '1.0.0' });

const out = { tools: [], results: [], latenciesUs: [] };
try {
  await client.connect(transport);
  out.serverVersion = client.getServerVersion();
  out.tools = (await client.listTools()).tools.map((t) => t.name);
  const repeat = plan.repeat ?? 1;
  for (let i = 0; i < repeat; ++i) {
    for (const call of plan.calls) {
      const started = process.hrtime.bigint();
      try {
        const result = await client.callTool({ name: call.name, arguments: call.arguments ?? {} });
        if (repeat === 1)
          out.results.push(result);
      } catch (e) {
        out.results.push({ protocolError: String(e.message ?? e) });
      }
      if (repeat > 1)
        out.latenciesUs.push(Number((process.hrtime.bigint() - started) / 1000n));
    }
  }
  await client.close();
} catch (e) {
  out.failure = String(e.message ?? e);
}
process.stdout.write(JSON.stringify(out));
