// "AI": the local API switch, the squad switches, detected tools and the developer credentials.
import { Check, Copy, Eye, EyeOff, RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { Collapsible, Message, Section, ToggleRow } from './controls.jsx';
import { aiAddressOf, aiStatusBadge } from './settingsRules.js';

const DISPLAY_RULES = ['aiSquadCapsuleHud', 'aiSquadGroupByRepo', 'aiSquadPetSync'];
const NOISE_RULES = ['aiSquadQuietFilter', 'aiSquadForegroundSuppress', 'aiSquadLongTaskCelebrate'];
const MASKED_TOKEN = '••••••••••••••••';

function ToolRow({ tool, texts, canPulse, onPulse }) {
  return (
    <li className="qm-tool-row">
      <span className={`qm-tool-dot${tool.connected ? ' is-connected' : ''}`} aria-hidden="true" />
      <span className="qm-tool-name">{tool.name}</span>
      <span className="qm-set-desc">
        {tool.connected ? texts.toolConnected(tool.integrationMode) : texts.toolInstalled}
      </span>
      <code className="qm-tool-path">{tool.configPath}</code>
      {tool.connected && canPulse ? (
        <button type="button" className="qm-set-btn" onClick={() => onPulse(tool)}>
          {texts.pulseBtn}
        </button>
      ) : null}
    </li>
  );
}

function DetectedTools({ ai, texts, squadActive }) {
  const [showOthers, setShowOthers] = useState(false);
  const installed = ai.tools.filter((t) => t.installed);
  const others = ai.tools.filter((t) => !t.installed);
  return (
    <div className="qm-set-box">
      <div className="qm-set-field-head">
        <div className="qm-set-row-text">
          <span className="qm-set-label">{texts.detectedTitle}</span>
          <span className="qm-set-desc">{texts.detectedSubtitle}</span>
        </div>
        <button type="button" className="qm-set-btn" disabled={ai.scanning} onClick={ai.scan}>
          {ai.scanning ? texts.scanningBtn : texts.rescanBtn}
        </button>
      </div>
      {installed.length === 0 ? <p className="qm-set-desc">{texts.noToolsHint}</p> : null}
      <ul className="qm-tool-list">
        {installed.map((tool) => (
          <ToolRow key={tool.id} tool={tool} texts={texts} canPulse={squadActive} onPulse={ai.pulse} />
        ))}
      </ul>
      {others.length > 0 ? (
        <button type="button" className="qm-set-link" onClick={() => setShowOthers(!showOthers)}>
          {showOthers ? texts.hideOtherTools(others.length) : texts.showOtherTools(others.length)}
        </button>
      ) : null}
      {showOthers ? (
        <ul className="qm-tool-list is-uninstalled">
          {others.map((tool) => (
            <li key={tool.id} className="qm-tool-row">
              <span className="qm-tool-name">{tool.name}</span>
              <span className="qm-set-desc">{texts.toolNotInstalled}</span>
            </li>
          ))}
        </ul>
      ) : null}
      {ai.pulseNotice ? <p className="qm-set-message is-ok">{ai.pulseNotice}</p> : null}
    </div>
  );
}

function SquadRules({ prefs, texts, squadActive, open, onToggle, savePrefs }) {
  const row = (key) => (
    <ToggleRow
      key={key}
      small
      label={texts.squadRules[key][0]}
      description={texts.squadRules[key][1]}
      checked={prefs[key]}
      disabled={!squadActive}
      onChange={(v) => savePrefs({ [key]: v })}
    />
  );
  return (
    <Collapsible title={texts.rulesTitle} summary={texts.rulesCount} open={open} onToggle={onToggle}>
      <ToggleRow
        label={texts.ambientAwarenessLabel}
        hint={texts.ambientAwarenessHint}
        checked={prefs.aiAmbientFeedback}
        onChange={(v) => savePrefs({ aiAmbientFeedback: v })}
      />
      <ToggleRow
        label={texts.waitingStatesLabel}
        hint={texts.waitingStatesHint}
        checked={prefs.showFocusStateBadges}
        onChange={(v) => savePrefs({ showFocusStateBadges: v })}
      />
      <h4 className="qm-set-subtitle">{texts.displaySyncTitle}</h4>
      {DISPLAY_RULES.map(row)}
      <h4 className="qm-set-subtitle">{texts.antiNoiseTitle}</h4>
      {NOISE_RULES.map(row)}
    </Collapsible>
  );
}

function CopyButton({ ai, copyKey, value, label, text, accent = false }) {
  const copied = ai.copiedKey === copyKey;
  return (
    <button
      type="button"
      className={`qm-set-btn${accent ? ' is-accent' : ''}`}
      disabled={!value}
      onClick={() => ai.copy(copyKey, value, label)}
    >
      {copied ? <Check size={11} aria-hidden="true" /> : <Copy size={11} aria-hidden="true" />}{' '}
      {copied ? text.aiCopiedLabel : label}
    </button>
  );
}

function DeveloperAccess({ settings, ai, text, texts, open, onToggle, onSimulate }) {
  const token = ai.info?.token || settings.aiApiToken || '';
  return (
    <Collapsible title={texts.devTitle} summary="Token · MCP · CLI" open={open} onToggle={onToggle}>
      <div className="qm-set-field">
        <span className="qm-set-label">{text.aiTokenLabel}</span>
        <div className="qm-set-inline">
          <code className="qm-token-box" data-testid="ai-token">
            {ai.tokenShown ? token : MASKED_TOKEN}
          </code>
          <button
            type="button"
            className="qm-set-icon-btn"
            title={ai.tokenShown ? text.aiTokenHideTitle : text.aiTokenShowTitle}
            aria-label={ai.tokenShown ? text.aiTokenHideTitle : text.aiTokenShowTitle}
            onClick={() => ai.setTokenShown(!ai.tokenShown)}
          >
            {ai.tokenShown ? <EyeOff size={12} aria-hidden="true" /> : <Eye size={12} aria-hidden="true" />}
          </button>
          <button
            type="button"
            className="qm-set-icon-btn"
            title={text.aiTokenCopyTitle}
            aria-label={text.aiTokenCopyTitle}
            onClick={() => ai.copy('token', token, 'Bearer Token')}
          >
            {ai.copiedKey === 'token' ? <Check size={12} aria-hidden="true" /> : <Copy size={12} aria-hidden="true" />}
          </button>
          <button
            type="button"
            className="qm-set-icon-btn"
            title={text.aiTokenRegenerateTitle}
            aria-label={text.aiTokenRegenerateTitle}
            aria-expanded={ai.confirmOpen}
            onClick={() => ai.setConfirmOpen(!ai.confirmOpen)}
          >
            <RefreshCw size={12} className={ai.regenerating ? 'qm-spin-slow' : ''} aria-hidden="true" />
          </button>
        </div>
        {ai.confirmOpen ? (
          <div className="qm-set-confirm">
            <span>{text.aiTokenRegenConfirmText}</span>
            <button type="button" className="qm-set-btn is-rose" disabled={ai.regenerating} onClick={ai.regenerate}>
              {text.aiTokenConfirmBtn}
            </button>
            <button
              type="button"
              className="qm-set-btn"
              disabled={ai.regenerating}
              onClick={() => ai.setConfirmOpen(false)}
            >
              {text.aiTokenCancelBtn}
            </button>
          </div>
        ) : null}
      </div>
      <div className="qm-set-buttons">
        <CopyButton ai={ai} copyKey="mcp" value={ai.info?.mcpConfigJson} label={text.aiCopyMcpBtn} text={text} />
        <CopyButton ai={ai} copyKey="cli" value={ai.info?.cliExample} label={text.aiCopyCliBtn} text={text} />
        <CopyButton ai={ai} copyKey="curl" value={ai.info?.curlExample} label={text.aiCopyCurlBtn} text={text} accent />
      </div>
      <button type="button" className="qm-set-btn" onClick={onSimulate}>
        {texts.simulateAiBtn}
      </button>
      <Message ok={ai.message?.ok}>{ai.message?.msg}</Message>
    </Collapsible>
  );
}

export function AiTab({ settings, prefs, text, texts, ai, sections, actions }) {
  const badge = aiStatusBadge(ai.info, settings, text);
  const { host, port } = aiAddressOf(ai.info, settings);
  const runningBadge = badge.tone === 'running' ? text.aiStatusRunning(host, port) : badge.label;
  const squadActive = Boolean(settings.aiApiEnabled && prefs.aiSquadEnabled);
  return (
    <>
      <Section
        title={text.aiTitle}
        aside={<span className={`qm-set-badge ${badge.tone === 'running' ? 'is-emerald' : ''}`}>{runningBadge}</span>}
      >
        <ToggleRow
          label={text.aiEnableLabel}
          hint={text.aiEnableHint}
          checked={settings.aiApiEnabled}
          onChange={(v) => actions.saveFields({ aiApiEnabled: v })}
        />
        <div className="qm-set-box">
          <div className="qm-set-row-text">
            <span className="qm-set-label">{texts.squadTitle}</span>
            <span className="qm-set-desc">{texts.squadSubtitle}</span>
          </div>
          <ToggleRow
            label={texts.squadSwitch}
            checked={prefs.aiSquadEnabled}
            disabled={!settings.aiApiEnabled}
            onChange={(v) => actions.savePrefs({ aiSquadEnabled: v })}
          />
        </div>
        <DetectedTools ai={ai} texts={texts} squadActive={squadActive} />
        <SquadRules
          prefs={prefs}
          texts={texts}
          squadActive={squadActive}
          open={sections.rules}
          onToggle={() => actions.toggleSection('rules')}
          savePrefs={actions.savePrefs}
        />
      </Section>
      <DeveloperAccess
        settings={settings}
        ai={ai}
        text={text}
        texts={texts}
        open={sections.developer}
        onToggle={() => actions.toggleSection('developer')}
        onSimulate={actions.simulateAi}
      />
    </>
  );
}
