'use strict';
// The npm package as a game developer gets it: packed with npm, unpacked into a consumer's
// node_modules, used through require(), import and its TypeScript declarations.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const WEB_DIR = path.join(__dirname, '../../web');
const manifest = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'package.json'), 'utf8'));

function findProgram(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

function run(program, args, options) {
  return execFileSync(program, args, {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
    ...options,
    env: {
      ...process.env,
      npm_config_update_notifier: 'false',
      npm_config_fund: 'false',
      npm_config_audit: 'false',
      ...(options && options.env)
    }
  });
}

// Packs once, into a consumer project whose node_modules holds the unpacked package.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qavo-bridge-pack-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const npmEnv = { npm_config_cache: path.join(work, 'npm-cache') };
let packed = null;
function pack() {
  if (packed) return packed;
  const out = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', work], { cwd: WEB_DIR, env: npmEnv }));
  const consumer = path.join(work, 'consumer');
  const installed = path.join(consumer, 'node_modules', manifest.name);
  fs.mkdirSync(installed, { recursive: true });
  run('tar', ['-xzf', path.join(work, out[0].filename), '-C', installed, '--strip-components=1']);
  packed = { info: out[0], consumer, installed };
  return packed;
}

test('the package holds the client, its ES module and their declarations, nothing else', () => {
  const { info } = pack();
  assert.equal(info.name, 'qavo-bridge');
  assert.deepEqual(info.files.map((f) => f.path).sort(),
    ['README.md', 'package.json', 'qavo-bridge.d.mts', 'qavo-bridge.d.ts', 'qavo-bridge.js', 'qavo-bridge.mjs']);
  // One version, in the manifest and in the code.
  assert.equal(info.version, require('../../web/qavo-bridge.js').VERSION);
});

// The same mock session through each way in; the package is used by its name only.
const SESSION = `
  const bridge = api.createBridge({ window: {}, mock: { delayMs: 0, prompt: () => 'confirmed' } });
  const login = await bridge.login();
  const pay = await bridge.pay({ orderId: 'o-1', item: { unitPrice: 1, quantity: 1 } });
  const codes = Object.keys(api.ERROR_CODES).join(',');
  console.log(JSON.stringify([api.VERSION, login.success, pay.orderId, codes]));
`;

test('require() and import both load the packed client by its name', async (t) => {
  const { consumer } = pack();
  const entries = {
    'require (CommonJS)': ['session.cjs', `const api = require('qavo-bridge');\n(async () => {${SESSION}})();`],
    'import (ES module)': ['session.mjs', `import api from 'qavo-bridge';\n${SESSION}`],
    'named imports': ['named.mjs',
      `import { VERSION, ERROR_CODES, createBridge } from 'qavo-bridge';\nconst api = { VERSION, ERROR_CODES, createBridge };\n${SESSION}`]
  };
  for (const [name, [file, source]] of Object.entries(entries)) {
    await t.test(name, () => {
      fs.writeFileSync(path.join(consumer, file), source);
      const [version, loggedIn, orderId, codes] = JSON.parse(run(process.execPath, [file], { cwd: consumer }));
      assert.deepEqual([version, loggedIn, orderId], [manifest.version, true, 'o-1']);
      assert.match(codes, /TIMEOUT.*FAILED.*BUSY.*NOT_AVAILABLE/);
    });
  }
});

test('the declarations type-check a consumer, and reject a misuse', { skip: !findProgram('tsc') && 'tsc not installed' }, async (t) => {
  const { consumer } = pack();
  const good = `
    import { createBridge, QavoBridgeError, QavoBridgeErrorCode, PayReply } from 'qavo-bridge';
    const bridge = createBridge({ mock: { prompt: () => 'cancelled' }, timeouts: { pay: 0 } });
    export async function buy(): Promise<string> {
      try {
        const reply: PayReply = await bridge.pay({ orderId: 'o', item: { unitPrice: '0.99' } });
        return reply.paymentId + String(bridge.isAvailable());
      } catch (e) {
        const code: QavoBridgeErrorCode = (e as QavoBridgeError).code;
        return code + ((e as QavoBridgeError).reason ?? '');
      }
    }
  `;
  const compile = (file, source) => {
    fs.writeFileSync(path.join(consumer, file), source);
    try {
      run('tsc', ['--noEmit', '--strict', '--module', 'node16', '--moduleResolution', 'node16', '--target', 'es2020',
        '--lib', 'es2020,dom', file], { cwd: consumer });
      return '';
    } catch (e) {
      return String(e.stdout) + String(e.stderr);
    }
  };
  await t.test('as an ES module', () => assert.equal(compile('good.mts', good), ''));
  await t.test('as CommonJS', () => assert.equal(compile('good.cts', good), ''));
  await t.test('a wrong code and a wrong option are errors', () => {
    const out = compile('bad.mts', `
      import { createBridge, QavoBridgeErrorCode } from 'qavo-bridge';
      const code: QavoBridgeErrorCode = 'NOPE';
      createBridge({ timeouts: { pay: 'long' } });
    `);
    assert.match(out, /bad\.mts\(3,\d+\): error TS2322/);
    assert.match(out, /bad\.mts\(4,\d+\): error TS2322/);
  });
});
