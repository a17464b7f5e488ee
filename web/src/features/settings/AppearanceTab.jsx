// "Look": theme, palettes, fonts, window opacities and the panel size reset.
import { Check, RefreshCw } from 'lucide-react';
import { resolveTheme } from '../appearance/appearance.js';
import { FONT_PRESETS, resolveFontStacks } from '../appearance/fonts.js';
import { DARK_PALETTES, LIGHT_PALETTES } from '../appearance/palettes.js';
import { uiText } from '../../i18n/uiText.js';
import { Section, Segmented } from './controls.jsx';
import {
  DEFAULT_CAPSULE_OPACITY,
  DEFAULT_PANEL_OPACITY,
  capsuleOpacityOf,
  opacityResetVisible,
  wholePercent,
} from './settingsRules.js';

function PaletteRow({ title, palettes, selectedId, locale, onPick }) {
  const names = uiText(locale).appearance.palettes;
  return (
    <div className="qm-set-field">
      <span className="qm-set-label">{title}</span>
      <div className="qm-swatch-row">
        {palettes.map((p) => {
          const [background, card, accent] = p.swatch;
          const selected = p.id === selectedId;
          return (
            <button
              key={p.id}
              type="button"
              className={`qm-swatch${selected ? ' is-selected' : ''}`}
              title={`${names[p.id].name} · ${names[p.id].description}`}
              aria-pressed={selected}
              onClick={() => onPick(p.id)}
            >
              <span
                className="qm-swatch-disc"
                style={{
                  background: `linear-gradient(135deg, ${background} 54%, ${accent} 54%)`,
                  boxShadow: selected ? `0 0 0 2px ${card}, 0 0 0 3.5px ${accent}` : undefined,
                }}
              >
                <span className="qm-swatch-dot" style={{ background: card }} />
                {selected ? (
                  <span className="qm-swatch-check">
                    <Check size={9} strokeWidth={3} aria-hidden="true" />
                  </span>
                ) : null}
              </span>
              <span className="qm-swatch-name">{names[p.id].name}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}

function FontPicker({ prefs, texts, locale, fonts, scanning, onRescan, onSavePrefs }) {
  const names = uiText(locale).appearance.fonts;
  const stacks = resolveFontStacks(prefs);
  const customValue = prefs.fontPreset === 'custom' ? prefs.customSystemFont : '';
  return (
    <>
      <div className="qm-set-field">
        <div className="qm-set-field-head">
          <span className="qm-set-label">{texts.typographyLabel}</span>
          <span className="qm-font-preview" style={{ fontFamily: stacks.sans }}>
            Aa {texts.typographySample}
          </span>
        </div>
        <div className="qm-font-presets">
          {FONT_PRESETS.map((preset) => (
            <button
              key={preset.id}
              type="button"
              className={`qm-font-preset${prefs.fontPreset === preset.id ? ' is-selected' : ''}`}
              aria-pressed={prefs.fontPreset === preset.id}
              title={`${names[preset.id].name} — ${names[preset.id].description}`}
              onClick={() => onSavePrefs({ fontPreset: preset.id })}
            >
              <span style={{ fontFamily: preset.sans, fontSize: 14 }}>Aa</span>
              <span className="qm-font-preset-name">{texts.presetShortNames[preset.id]}</span>
            </button>
          ))}
        </div>
      </div>
      <div className="qm-set-row">
        <span className="qm-set-label">{texts.systemFontsLabel}</span>
        <select
          className="qm-set-select"
          aria-label={texts.systemFontsLabel}
          value={customValue}
          onChange={(e) =>
            e.target.value
              ? onSavePrefs({ fontPreset: 'custom', customSystemFont: e.target.value })
              : onSavePrefs({ fontPreset: 'apple', customSystemFont: '' })
          }
        >
          <option value="">{texts.usePresetOption(fonts.length)}</option>
          {fonts.map((family) => (
            <option key={family} value={family} style={{ fontFamily: `'${family.replace(/'/g, '')}'` }}>
              {family}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="qm-set-icon-btn"
          title={texts.rescanFontsTitle}
          aria-label={texts.rescanFontsTitle}
          onClick={onRescan}
        >
          <RefreshCw size={13} className={scanning ? 'qm-spin-slow' : ''} aria-hidden="true" />
        </button>
      </div>
    </>
  );
}

function OpacitySlider({ label, value, min, onChange }) {
  return (
    <label className="qm-set-slider">
      <span className="qm-set-slider-head">
        <span>{label}</span>
        <span className="qm-set-value">{wholePercent(value)}%</span>
      </span>
      <input
        type="range"
        className="qm-range"
        min={min}
        max={1}
        step={0.01}
        value={value}
        aria-label={label}
        onChange={(e) => onChange(Number(e.target.value))}
      />
    </label>
  );
}

export function AppearanceTab({ settings, prefs, text, texts, locale, fonts, scanning, actions }) {
  const { isDark } = resolveTheme(prefs);
  return (
    <>
      <Section>
        <div className="qm-set-field">
          <span className="qm-set-label">{texts.themeLabel}</span>
          <Segmented
            label={texts.themeLabel}
            options={texts.themeModes}
            value={prefs.mode}
            onChange={(mode) => actions.savePrefs({ mode })}
          />
        </div>
        <PaletteRow
          title={texts.lightPalettes}
          palettes={LIGHT_PALETTES}
          selectedId={isDark ? null : prefs.preferredLight}
          locale={locale}
          onPick={(id) => actions.savePrefs({ preferredLight: id, mode: 'light' })}
        />
        <PaletteRow
          title={texts.darkPalettes}
          palettes={DARK_PALETTES}
          selectedId={isDark ? prefs.preferredDark : null}
          locale={locale}
          onPick={(id) => actions.savePrefs({ preferredDark: id, mode: 'dark' })}
        />
        <FontPicker
          prefs={prefs}
          texts={texts}
          locale={locale}
          fonts={fonts}
          scanning={scanning}
          onRescan={actions.rescanFonts}
          onSavePrefs={actions.savePrefs}
        />
      </Section>
      <Section
        title={texts.windowOpacityTitle}
        aside={
          opacityResetVisible(settings) ? (
            <button
              type="button"
              className="qm-set-link"
              onClick={() =>
                actions.saveFields({ opacity: DEFAULT_PANEL_OPACITY, capsuleOpacity: DEFAULT_CAPSULE_OPACITY })
              }
            >
              {texts.resetOpacityLink}
            </button>
          ) : null
        }
      >
        <div className="qm-set-two">
          <OpacitySlider
            label={texts.panelOpacityLabel}
            value={settings.opacity ?? DEFAULT_PANEL_OPACITY}
            min={0.35}
            onChange={(opacity) => actions.saveFields({ opacity })}
          />
          <OpacitySlider
            label={texts.capsuleOpacityLabel}
            value={capsuleOpacityOf(settings)}
            min={0.2}
            onChange={(capsuleOpacity) => actions.saveFields({ capsuleOpacity })}
          />
        </div>
        <div className="qm-set-row" title={text.panelSizeHint}>
          <span className="qm-set-label">{text.panelSizeLabel}</span>
          <button type="button" className="qm-set-btn" onClick={actions.resetPanelSize}>
            {text.resetSizeBtn}
          </button>
        </div>
      </Section>
    </>
  );
}
