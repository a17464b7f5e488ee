// Agent-session commands called directly (not through backendApi), each with a preview answer.
import { invokeCommand, isInsideShell } from './shell.js';

export const PREVIEW_AI_TOOLS = [
  {
    id: 'claude-code',
    tool: 'claude',
    name: 'Claude Code',
    configPath: '~/.claude/settings.json',
    integrationMode: 'Hooks + MCP',
    installed: true,
    connected: true,
  },
  {
    id: 'cursor',
    tool: 'cursor',
    name: 'Cursor IDE',
    configPath: '~/.cursor/mcp.json',
    integrationMode: 'MCP Server',
    installed: true,
    connected: false,
  },
];

export async function listAiSquadSessions(quiet = true) {
  if (!isInsideShell()) return { sessions: [], filteredShortChatCount: 0, totalTracked: 0 };
  return invokeCommand('list_ai_squad_sessions', { quietFilter: quiet });
}

export async function detectLocalAiTools() {
  if (!isInsideShell()) return PREVIEW_AI_TOOLS.map((tool) => ({ ...tool }));
  return invokeCommand('detect_local_ai_tools');
}

export async function upsertAiSquadEvent(event) {
  if (!isInsideShell()) return undefined;
  await invokeCommand('upsert_ai_squad_event', { event });
  return undefined;
}
