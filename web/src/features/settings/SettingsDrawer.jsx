// The preferences screen of the main window, shown in place of the task view while open.
import { ArrowLeft, BookOpen } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';
import { errorText } from '../../api/shell.js';
import { saveAppearancePrefs } from '../appearance/appearance.js';
import { useAppearance } from '../appearance/useAppearance.js';
import { listSystemFonts, probeInstalledFonts } from '../appearance/fonts.js';
import { uiText } from '../../i18n/uiText.js';
import { muteFields } from '../../lib/mute.js';
import { AiTab } from './AiTab.jsx';
import { AppearanceTab } from './AppearanceTab.jsx';
import { CapsuleAlertsTab } from './CapsuleAlertsTab.jsx';
import { Message } from './controls.jsx';
import { GeneralTab } from './GeneralTab.jsx';
import { APP_VERSION } from './settingsRules.js';
import { useAiIntegration } from './useAiIntegration.js';
import { usePreviews } from './usePreviews.js';
import { useShortcutRecorder } from './useShortcutRecorder.js';
import './settingsDrawer.css';

const TABS = ['appearance', 'capsule', 'ai', 'general'];

function useSystemFonts() {
  const [fonts, setFonts] = useState(() => probeInstalledFonts());
  const [scanning, setScanning] = useState(false);
  const rescan = useCallback(() => {
    setScanning(true);
    listSystemFonts()
      .then((list) => {
        if (list.length > 0) setFonts(list);
      })
      .finally(() => setScanning(false));
  }, []);
  return { fonts, scanning, rescan };
}

function DrawerHeader({ text, texts, backupStatus, onClose, onQuickGuide }) {
  return (
    <header className="qm-set-header" data-no-drag="true">
      <button
        type="button"
        className="qm-set-icon-btn"
        title={text.backTitle}
        aria-label={text.backTitle}
        onClick={onClose}
      >
        <ArrowLeft size={15} aria-hidden="true" />
      </button>
      <h2 className="qm-set-title">{text.title}</h2>
      <span className="qm-set-version">v{APP_VERSION}</span>
      <button type="button" className="qm-set-btn" onClick={onQuickGuide}>
        <BookOpen size={11} aria-hidden="true" /> {texts.quickGuideBtn}
      </button>
      <span className={`qm-set-db ${backupStatus?.dbOk ? 'is-ok' : 'is-error'}`}>
        {backupStatus?.dbOk ? text.dbOk : text.dbErr}
      </span>
    </header>
  );
}

function TabStrip({ tab, setTab, text }) {
  return (
    <div className="qm-set-tabs" role="tablist" aria-label={text.title}>
      {TABS.map((id) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={tab === id}
          className={`qm-set-tab${tab === id ? ' is-selected' : ''}`}
          onClick={() => setTab(id)}
        >
          {text.tabs[id]}
        </button>
      ))}
    </div>
  );
}

export default function SettingsDrawer(props) {
  const { settings, backupStatus, logicalToday, locale, onSaveSettings, onClose, onImported } = props;
  const text = useMemo(() => uiText(locale).settings, [locale]);
  const texts = uiText(locale).settingsDrawer;
  const [tab, setTab] = useState('appearance');
  // The data notice keeps how to say it, not the words: an import can switch the language.
  const [notice, setNotice] = useState(null);
  const [sections, setSections] = useState({ developer: false, backup: false, moreCapsule: false, rules: false });
  const { prefs } = useAppearance();
  const fonts = useSystemFonts();
  const previews = usePreviews(props);
  const ai = useAiIntegration({ active: tab === 'ai', settings, text, texts, locale, onImported });
  const recorder = useShortcutRecorder({ settings, text, onSaveSettings });

  const saveFields = useCallback(
    (fields) => runAction(ON_FAILURE.STOP, () => onSaveSettings({ ...settings, ...fields })),
    [settings, onSaveSettings],
  );

  // A failed export, import or reset says the native text; a cancelled dialog says nothing.
  const dataAction = async (work) => {
    setNotice(null);
    const done = await runAction(ON_FAILURE.STOP, work);
    if (!done.ok) setNotice({ ok: false, say: () => errorText(done.error) });
  };
  const noticeLine = notice ? (
    <Message ok={notice.ok} className="qm-set-notice">
      {notice.say(text)}
    </Message>
  ) : null;

  const actions = {
    savePrefs: saveAppearancePrefs,
    saveFields,
    rescanFonts: fonts.rescan,
    toggleSection: (key) => setSections((s) => ({ ...s, [key]: !s[key] })),
    mute: (choice) => saveFields(muteFields(choice, new Date())),
    previewCapsule: (kind) => previews.previewCapsule(kind),
    pickCapsuleSize: (size) => {
      saveFields({ capsuleSize: size });
      previews.previewCapsule('size', size);
    },
    previewReminder: previews.previewReminder,
    resetPanelSize: () =>
      dataAction(async () => {
        await onSaveSettings(await backendApi.resetPanelSize());
        setNotice({ ok: true, say: (t) => t.resetSizeNotice });
      }),
    exportData: (format) =>
      dataAction(async () => {
        const path = await backendApi.exportToFile(format, logicalToday);
        if (path) setNotice({ ok: true, say: (t) => t.exportedNotice(path) });
      }),
    importData: () =>
      dataAction(async () => {
        const count = await backendApi.importFromFile();
        if (count > 0) {
          setNotice({ ok: true, say: (t) => t.importedNotice(count) });
          onImported?.();
        }
      }),
    simulateAi: () => {
      runAction(ON_FAILURE.STOP, () => props.onSimulateAiActivity?.());
      onClose();
    },
  };

  const shared = { settings, prefs, text, texts, locale, actions };
  return (
    <div className="qm-settings-drawer qm-surface-enter" data-testid="settings-drawer">
      <DrawerHeader
        text={text}
        texts={texts}
        backupStatus={backupStatus}
        onClose={onClose}
        onQuickGuide={() => {
          onClose();
          props.onOpenQuickGuide?.();
        }}
      />
      <TabStrip tab={tab} setTab={setTab} text={text} />
      <div className="qm-set-body qm-scroll" role="tabpanel">
        {tab === 'appearance' ? (
          <>
            <AppearanceTab {...shared} fonts={fonts.fonts} scanning={fonts.scanning} />
            {noticeLine}
          </>
        ) : null}
        {tab === 'capsule' ? (
          <CapsuleAlertsTab
            {...shared}
            now={new Date()}
            open={sections.moreCapsule}
            onToggleOpen={() => actions.toggleSection('moreCapsule')}
            capsulePreview={previews.capsulePreview}
            reminderPreview={previews.reminderPreview}
          />
        ) : null}
        {tab === 'ai' ? <AiTab {...shared} ai={ai} sections={sections} /> : null}
        {tab === 'general' ? (
          <GeneralTab
            {...shared}
            backupStatus={backupStatus}
            recorder={recorder}
            sections={sections}
            notice={noticeLine}
          />
        ) : null}
      </div>
    </div>
  );
}
