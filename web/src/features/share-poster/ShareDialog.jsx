// The share dialog: format, theme and privacy, the poster preview, saving the PNG through the
// native save dialog, and the caption to copy.
import { Check, CircleAlert, Copy, Download, EyeOff, Monitor, Share2, Smartphone, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useDialogEscape } from '../../components/useDialogEscape.js';
import { runAction, ON_FAILURE } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { uiText } from '../../i18n/uiText.js';
import { drawPoster, encodePng } from './posterCanvas.js';
import { CAPTION_STYLES, FORMAT_IDS, POSTER_FORMATS, captionText, shareFileName } from './posterContent.js';
import { DEFAULT_THEME, POSTER_THEMES, THEME_IDS } from './posterThemes.js';
import './sharePoster.css';

const SAVED_MS = 2200;
const FAILED_MS = 2600;
const COPIED_MS = 1800;
const FORMAT_ICONS = { mobile: Smartphone, desktop: Monitor };

function fontsReady() {
  return document.fonts?.ready ?? Promise.resolve();
}

function renderPoster(options) {
  return drawPoster(document.createElement('canvas'), options);
}

// The redraw follows the inputs, and once more when the page's fonts are in.
function usePosterPreview(options) {
  const [url, setUrl] = useState(null);
  const [fontsIn, setFontsIn] = useState(false);
  useEffect(() => {
    let live = true;
    fontsReady().then(() => live && setFontsIn(true));
    return () => {
      live = false;
    };
  }, []);
  const { data, formatId, themeId, privacy, texts } = options;
  useEffect(() => {
    const canvas = renderPoster({ data, formatId, themeId, privacy, texts });
    setUrl(canvas.toDataURL('image/png'));
  }, [data, formatId, themeId, privacy, texts, fontsIn]);
  return url;
}

// A state that falls back to `idle` after its time; the timer goes when the dialog closes.
function useFlash() {
  const [flash, setFlash] = useState('idle');
  const timer = useRef(null);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = (state, ms) => {
    clearTimeout(timer.current);
    setFlash(state);
    timer.current = setTimeout(() => setFlash('idle'), ms);
  };
  return [flash, show];
}

function useSave(options) {
  const [saveFlash, showSave] = useFlash();
  const [saving, setSaving] = useState(false);
  const running = useRef(false);
  const save = async () => {
    if (running.current) return;
    running.current = true;
    setSaving(true);
    const result = await runAction(ON_FAILURE.STOP, async () => {
      await fontsReady();
      const blob = await encodePng(renderPoster(options));
      return backendApi.saveShareImage(blob, shareFileName(options.data, options.formatId, options.texts));
    });
    running.current = false;
    setSaving(false);
    if (!result.ok) showSave('failed', FAILED_MS);
    else if (result.value != null) showSave('saved', SAVED_MS);
  };
  return { saving, saveFlash, save };
}

function SaveButton({ saving, flash, onSave, texts }) {
  const [Icon, label] =
    flash === 'saved'
      ? [Check, texts.saved]
      : flash === 'failed'
        ? [CircleAlert, texts.saveFailed]
        : [Download, texts.save];
  return (
    <button
      type="button"
      className={`qm-share-save is-${flash}`}
      disabled={saving}
      aria-busy={saving}
      onClick={onSave}
      data-share-save={flash}
    >
      <Icon size={15} aria-hidden="true" />
      {label}
    </button>
  );
}

function CaptionBox({ data, privacy, texts }) {
  const [style, setStyle] = useState('moments');
  const [copyFlash, showCopied] = useFlash();
  const caption = captionText(style, data, texts, { privacy });
  const copy = async () => {
    const result = await runAction(ON_FAILURE.STOP, () => navigator.clipboard.writeText(caption));
    if (result.ok) showCopied('copied', COPIED_MS);
  };
  return (
    <section className="qm-share-caption">
      <header>
        <h3>{texts.captionTitle}</h3>
        <div className="qm-share-caption-styles" role="group">
          {CAPTION_STYLES.map((id) => (
            <button
              key={id}
              type="button"
              className={id === style ? 'is-active' : ''}
              aria-pressed={id === style}
              onClick={() => setStyle(id)}
            >
              {texts.captionStyles[id]}
            </button>
          ))}
        </div>
      </header>
      <p className="qm-share-caption-text qm-scroll" data-share-caption>
        {caption}
      </p>
      <button type="button" className={`qm-share-copy is-${copyFlash}`} onClick={copy}>
        {copyFlash === 'copied' ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
        {copyFlash === 'copied' ? texts.captionCopied : texts.copyCaption}
      </button>
    </section>
  );
}

export default function ShareDialog({ data, exiting = false, onClose, covering = true }) {
  const texts = uiText(data.locale).panel.sharePoster;
  const [formatId, setFormatId] = useState('mobile');
  const [themeId, setThemeId] = useState(DEFAULT_THEME);
  const [privacy, setPrivacy] = useState(false);
  const options = { data, formatId, themeId, privacy, texts };
  const preview = usePosterPreview(options);
  const { saving, saveFlash, save } = useSave(options);
  const dialogRef = useRef(null);

  useDialogEscape(true, dialogRef, onClose);

  const format = POSTER_FORMATS[formatId];
  return (
    <div
      className={`qm-share-overlay${covering ? '' : ' is-window'} ${exiting ? 'qm-backdrop-exit' : 'qm-backdrop-enter'}`}
      data-no-drag="true"
      onMouseDown={(event) => {
        event.stopPropagation();
        if (!dialogRef.current?.contains(event.target)) onClose();
      }}
    >
      <div
        ref={dialogRef}
        className={`qm-share-card is-${formatId}${exiting ? ' qm-modal-exit' : ''}`}
        role="dialog"
        aria-modal="true"
        aria-label={texts.dialogLabel}
        tabIndex={-1}
      >
        <header className="qm-share-head">
          <Share2 size={15} aria-hidden="true" />
          <h2>{texts.dialogTitle}</h2>
          <button
            type="button"
            className="qm-share-close"
            title={texts.close}
            aria-label={texts.close}
            onClick={onClose}
          >
            <X size={14} aria-hidden="true" />
          </button>
        </header>
        <div className="qm-share-body qm-scroll">
          <div className="qm-share-formats" role="group">
            {FORMAT_IDS.map((id) => {
              const Icon = FORMAT_ICONS[id];
              return (
                <button
                  key={id}
                  type="button"
                  className={id === formatId ? 'is-active' : ''}
                  aria-pressed={id === formatId}
                  onClick={() => setFormatId(id)}
                  data-share-format={id}
                >
                  <Icon size={15} aria-hidden="true" />
                  <span>
                    <strong>{texts.formats[id].label}</strong>
                    <small>{texts.formats[id].hint}</small>
                  </span>
                </button>
              );
            })}
          </div>
          <div className="qm-share-chips">
            {THEME_IDS.map((id) => (
              <button
                key={id}
                type="button"
                className={id === themeId ? 'is-active' : ''}
                aria-pressed={id === themeId}
                onClick={() => setThemeId(id)}
                data-share-theme={id}
              >
                <span
                  className="qm-share-swatch"
                  style={{
                    background: POSTER_THEMES[id].swatch,
                    boxShadow: `0 0 0 1.5px ${POSTER_THEMES[id].swatchRing}`,
                  }}
                />
                {texts.themes[id]}
              </button>
            ))}
            <button
              type="button"
              className={`qm-share-private${privacy ? ' is-on' : ''}`}
              aria-pressed={privacy}
              title={texts.privateTitle}
              onClick={() => setPrivacy((on) => !on)}
              data-share-private={privacy}
            >
              <EyeOff size={13} aria-hidden="true" />
              {texts.privateChip}
            </button>
          </div>
          <div className="qm-share-preview" style={{ aspectRatio: format.ratio }}>
            {preview ? (
              <img src={preview} alt={texts.previewAlt} data-share-preview={formatId} />
            ) : (
              <span>{texts.rendering}</span>
            )}
          </div>
          <SaveButton saving={saving} flash={saveFlash} onSave={save} texts={texts} />
          <CaptionBox data={data} privacy={privacy} texts={texts} />
        </div>
      </div>
    </div>
  );
}
