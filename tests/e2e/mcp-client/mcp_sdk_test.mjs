// Drives `quillmere mcp` with the official MCP SDK client.
// Usage: node mcp_sdk_test.mjs <quillmere binary> <running|stopped>
// The environment variables HOME, XDG_DATA_HOME and QUILLMERE_DATA_DIR are handed to the server
// explicitly, since the transport forwards only a few variables by itself.
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const [binary, expectation] = process.argv.slice(2);
if (!binary || !['running', 'stopped'].includes(expectation)) {
  console.error('usage: node mcp_sdk_test.mjs <quillmere binary> <running|stopped>');
  process.exit(2);
}

const TOOL_NAMES = [
  'list_tasks', 'get_daily_summary', 'create_task', 'batch_create_tasks', 'update_task', 'complete_task',
  'soft_delete_task', 'restore_task', 'defer_task', 'add_subtask', 'toggle_subtask', 'delete_subtask', 'notify_task',
];

function passedEnv() {
  const env = {};
  for (const key of ['HOME', 'XDG_DATA_HOME', 'QUILLMERE_DATA_DIR', 'PATH']) {
    if (process.env[key] !== undefined) env[key] = process.env[key];
  }
  return env;
}

function textOf(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

async function main() {
  const transport = new StdioClientTransport({ command: binary, args: ['mcp'], env: passedEnv(), stderr: 'inherit' });
  const client = new Client({ name: 'quillmere-e2e', version: '1.0.0' });
  // The client asks for its newest protocol version; the server echoes it and the session stays up.
  await client.connect(transport);
  assert.deepEqual(client.getServerVersion(), { name: 'quillmere', version: '0.1.7' });

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), TOOL_NAMES);
  for (const tool of tools) assert.equal(tool.inputSchema.type, 'object');

  const wrongType = await client.callTool({ name: 'create_task', arguments: { title: 5 } });
  assert.equal(wrongType.isError, true);
  assert.equal(textOf(wrongType), '[INVALID_PARAMS] Missing required string parameter: title');

  if (expectation === 'stopped') {
    const down = await client.callTool({ name: 'list_tasks', arguments: {} });
    assert.equal(down.isError, true);
    assert.ok(textOf(down).startsWith('[APP_NOT_RUNNING] '), textOf(down));
  } else {
    const created = await client.callTool({
      name: 'create_task',
      arguments: { title: 'SDK task', priority: 'P1', estimatedMin: 25, scheduledDate: '2025-04-01', subtasks: ['one'] },
    });
    assert.equal(created.isError, false, textOf(created));
    const task = JSON.parse(textOf(created));
    assert.equal(task.title, 'SDK task');
    assert.equal(task.priority, 'P1');
    assert.equal(task.subtasks.length, 1);

    const listed = await client.callTool({ name: 'list_tasks', arguments: { date: '2025-04-01' } });
    assert.equal(listed.isError, false, textOf(listed));
    const found = JSON.parse(textOf(listed)).filter((t) => t.id === task.id);
    assert.equal(found.length, 1);
    assert.equal(found[0].estimatedMin, 25);

    const badFlag = await client.callTool({ name: 'complete_task', arguments: { id: task.id, completed: 'yes' } });
    assert.equal(badFlag.isError, true);
    assert.equal(textOf(badFlag), "[INVALID_PARAMS] Parameter 'completed' must be a boolean");

    const missing = await client.callTool({ name: 'restore_task', arguments: { id: 'no-such-task' } });
    assert.equal(missing.isError, true);
    assert.ok(textOf(missing).startsWith('[HTTP_ERROR] '), textOf(missing));
  }
  await client.close();
  console.log(`mcp sdk client: ${expectation} checks passed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
