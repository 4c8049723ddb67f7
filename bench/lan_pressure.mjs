// Pressure on the local-network team server from devices that never sign in. All traffic stays on
// 127.0.0.0/8 and is bounded in count and time.
//
// 1. Memory: 64 concurrent POST /api/wifi/mutate without a session, each announcing and sending a
//    4 MiB JSON change, from 8 source addresses (127.0.0.2 to 127.0.0.9, 8 each). The host's
//    resident memory (VmRSS) is read every 10 ms: before (idle), its peak meanwhile, and 2 s after
//    the last answer (what was given back).
// 2. Idle sockets: 64 connections held idle from 127.0.0.2 to 127.0.0.5 (16 each), each renewed
//    every 4.8 s and opened again 100 ms after the host closes it; meanwhile a device (127.0.0.1)
//    asks GET /api/wifi/info every 500 ms for 20 s, with 2 s for each answer. The share answered 200.
//
// Usage: node bench/lan_pressure.mjs [binary...]   (default: build/kaldeo)
// Several binaries (say, one built from an older commit) are measured in turn in one run.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startTeamServer } from '../tests/e2e/host.mjs';

const root = resolve(import.meta.dirname, '..');
const binaries = process.argv.length > 2 ? process.argv.slice(2) : [join(root, 'build/kaldeo')];
const bodyBytes = 4 * 1024 * 1024;
const memoryAddresses = ['127.0.0.2', '127.0.0.3', '127.0.0.4', '127.0.0.5', '127.0.0.6', '127.0.0.7', '127.0.0.8', '127.0.0.9'];
const idleAddresses = ['127.0.0.2', '127.0.0.3', '127.0.0.4', '127.0.0.5'];
const idlePerAddress = 16;
const renewMs = 4800;
const reopenMs = 100;
const deviceSeconds = 20;
const devicePeriodMs = 500;

const rssKib = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]);
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;

// `kaldeo --serve` on a temporary data folder, with its team server started.
async function startHost(binary) {
  const dataDir = mkdtempSync(join(tmpdir(), 'kaldeo-bench-'));
  const child = spawn(binary, ['--serve', '--data-dir', dataDir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((found, fail) => {
    let output = '';
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) found(match[0]);
    });
    child.on('exit', (code) => fail(new Error(`${binary} stopped (${code})`)));
  });
  const host = { address, pid: child.pid };
  host.lanPort = Number(new URL(await startTeamServer(host)).port);
  host.stop = async () => {
    const exited = new Promise((done) => child.once('exit', done));
    child.kill('SIGTERM');
    await exited;
    rmSync(dataDir, { recursive: true, force: true });
  };
  return host;
}

// One request to the team server from `from`; resolves to its status, 0 when it failed or timed out
// before any answer (the host may close a refused request's connection while its body is still sent).
function ask(port, from, { method = 'GET', path = '/api/wifi/info', body, timeoutMs = 60000 } = {}) {
  return new Promise((done) => {
    const outgoing = http.request({ host: '127.0.0.1', port, localAddress: from, method, path, agent: false, timeout: timeoutMs,
      headers: body ? { 'Content-Type': 'application/json', 'Content-Length': body.length } : {} }, (response) => {
      response.resume();
      done(response.statusCode);
    });
    outgoing.on('timeout', () => outgoing.destroy(new Error('timeout')));
    outgoing.on('error', () => done(0));
    outgoing.end(body);
  });
}

async function memoryUnderUnsignedChanges(host) {
  const change = JSON.stringify({ type: 'upsert', table: 'ventes_librairie', op_uuid: 'bench', record: { id: 'r', note: '' } });
  const body = Buffer.from(change.replace('"note":""', `"note":"${'x'.repeat(bodyBytes - change.length)}"`));
  await sleep(500);
  const idle = rssKib(host.pid);
  let peak = idle;
  const sampler = setInterval(() => { peak = Math.max(peak, rssKib(host.pid)); }, 10);
  const statuses = await Promise.all(memoryAddresses.flatMap((from) =>
    Array.from({ length: 8 }, () => ask(host.lanPort, from, { method: 'POST', path: '/api/wifi/mutate', body }))));
  clearInterval(sampler);
  peak = Math.max(peak, rssKib(host.pid));
  await sleep(2000);
  const after = rssKib(host.pid);
  const counts = {};
  for (const status of statuses) counts[status] = (counts[status] ?? 0) + 1;
  return { idle, peak, after, counts };
}

async function deviceBesideIdleSockets(host) {
  let holding = true;
  let opened = 0;
  const open = (from) => {
    if (!holding) return;
    opened += 1;
    const socket = net.connect({ host: '127.0.0.1', port: host.lanPort, localAddress: from });
    const renew = setTimeout(() => socket.destroy(), renewMs);
    socket.on('error', () => {});
    socket.on('close', () => {
      clearTimeout(renew);
      setTimeout(() => open(from), reopenMs);
    });
    socket.on('data', () => {});
  };
  for (const from of idleAddresses) for (let i = 0; i < idlePerAddress; i += 1) open(from);
  await sleep(1000);
  const asked = [];
  for (let i = 0; i < (deviceSeconds * 1000) / devicePeriodMs; i += 1) {
    asked.push(ask(host.lanPort, '127.0.0.1', { timeoutMs: 2000 }));
    await sleep(devicePeriodMs);
  }
  const statuses = await Promise.all(asked);
  holding = false;
  await sleep(reopenMs * 2);
  return { answered: statuses.filter((status) => status === 200).length, asked: statuses.length, opened };
}

const rows = [];
for (const binary of binaries) {
  const host = await startHost(binary);
  try {
    const memory = await memoryUnderUnsignedChanges(host);
    const device = await deviceBesideIdleSockets(host);
    rows.push({ binary, memory, device });
  } finally {
    await host.stop();
  }
}

console.log('64 unsigned 4 MiB changes at once, then a device beside 64 idle sockets from 4 addresses');
for (const { binary, memory, device } of rows) {
  console.log(`\n${binary}`);
  console.log(`  resident memory: idle ${mib(memory.idle)}, peak ${mib(memory.peak)} (+${mib(memory.peak - memory.idle)}), ` +
    `2 s after ${mib(memory.after)} (+${mib(memory.after - memory.idle)})`);
  console.log(`  answers to the 64 changes: ${Object.entries(memory.counts).map(([status, n]) => `${n} × ${status}`).join(', ')}`);
  console.log(`  device: ${device.answered} of ${device.asked} answered (${((100 * device.answered) / device.asked).toFixed(1)} %), ` +
    `${device.opened} idle sockets opened`);
}
