// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  DEFAULT_APPEARANCE_PREFS,
  readAppearancePrefs,
  resolveTheme,
  saveAppearancePrefs,
  subscribeAppearance,
} from './appearance.js';
import { probeInstalledFonts, resolveFontStacks, FONT_PRESETS, PROBE_FONT_FAMILIES } from './fonts.js';
import { resolveLocale } from '../../i18n/locale.js';
import { uiText } from '../../i18n/uiText.js';
import { priorityOptions, hasAgentContext, nextFocusState } from '../../lib/taskRules.js';

const SHARED_KEYS = {
  app: 'loading loadFailed retry undo completedUndo deletedUndo previewPeriodicTitle previewDefaultTask previewTaskBannerSubtitle',
  panel:
    'headerTitleTooltip sortTitle clickThroughTitle muteTitleMuted muteTitleActive mute1h mute2h muteToday muteForever ' +
    'muteOff settingsTitle collapseCapsule collapseCapsuleTitle clickThroughPrefix clickThroughSuffix periodicLabel gotIt ' +
    'snooze10m closePreview taskOverdue taskDueSoon focusNow defer1h rolloverPrefix rolloverSuffix moveAll ignoreAll ' +
    'focusStripExpand focusStripCollapse focusStripTitle pause resume complete stateFocusing jumpSourceTitle addTaskBtn ' +
    'priorityLabel completeTaskTitle editPropsTitle editStartTitle editDueTitle startPrefix duePrefix overdueSuffix ' +
    'startFocusTitle pauseFocusTitle defer1hTitle moveTomorrowTitle copyTaskTitle deleteTaskTitle cancel save ' +
    'deleteSubtaskTitle addSubtaskPlaceholder addSubtaskBtn restorePendingTitle',
  timeRange:
    'today tomorrow dayAfter rangeLabel now1h morning afternoon evening clearTitle clear pickStartDateTitle ' +
    'startPlaceholder pickEndDateTitle endPlaceholder crossDayBtn crossDayTitle spanBadge startDateHeader endDateHeader nowBtn',
};

const KEY = 'quillmere_appearance_prefs_v1';

describe('appearance preferences', () => {
  beforeEach(() => localStorage.clear());

  it('reads stored keys over the defaults and always forces the code style', () => {
    localStorage.setItem(KEY, JSON.stringify({ mode: 'system', priorityDisplayStyle: 'label' }));
    expect(readAppearancePrefs()).toEqual({
      ...DEFAULT_APPEARANCE_PREFS,
      mode: 'system',
      priorityDisplayStyle: 'code',
    });
    localStorage.setItem(KEY, '{oops');
    expect(readAppearancePrefs()).toEqual(DEFAULT_APPEARANCE_PREFS);
    localStorage.setItem(KEY, '[1,2]');
    expect(readAppearancePrefs()).toEqual(DEFAULT_APPEARANCE_PREFS);
  });

  it.each([
    ['light', false, 'apple-light', false],
    ['light', true, 'apple-light', false],
    ['dark', false, 'forest', true],
    ['system', false, 'apple-light', false],
    ['system', true, 'forest', true],
  ])('mode %s with a dark system %s uses %s', (mode, systemDark, themeId, isDark) => {
    expect(resolveTheme({ ...DEFAULT_APPEARANCE_PREFS, mode }, systemDark)).toEqual({ themeId, isDark });
  });

  it('saves merged preferences, applies them and tells this window', () => {
    const heard = vi.fn();
    window.addEventListener('quillmere-appearance-updated', heard);
    const prefs = saveAppearancePrefs({
      mode: 'dark',
      preferredDark: 'obsidian',
      fontPreset: 'mono',
      priorityDisplayStyle: 'label',
    });
    window.removeEventListener('quillmere-appearance-updated', heard);
    expect(prefs.priorityDisplayStyle).toBe('code');
    expect(JSON.parse(localStorage.getItem(KEY))).toEqual(prefs);
    const root = document.documentElement;
    expect(root.getAttribute('data-theme')).toBe('obsidian');
    expect(root.getAttribute('data-theme-mode')).toBe('dark');
    expect(root.getAttribute('data-font')).toBe('mono');
    expect(root.style.getPropertyValue('--qm-font-sans')).toBe(FONT_PRESETS.find((p) => p.id === 'mono').sans);
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it('still applies and announces when storage refuses the write', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    try {
      expect(saveAppearancePrefs({ mode: 'dark' }).mode).toBe('dark');
      expect(document.documentElement.getAttribute('data-theme-mode')).toBe('dark');
    } finally {
      setItem.mockRestore();
    }
  });

  it('follows changes made by another window through the storage event until unsubscribed', () => {
    const seen = [];
    const stop = subscribeAppearance((prefs, theme) => seen.push(theme.themeId));
    localStorage.setItem(KEY, JSON.stringify({ mode: 'dark', preferredDark: 'graphite' }));
    window.dispatchEvent(new StorageEvent('storage', { key: KEY }));
    window.dispatchEvent(new StorageEvent('storage', { key: 'unrelated' }));
    stop();
    window.dispatchEvent(new StorageEvent('storage', { key: KEY }));
    expect(seen).toEqual(['apple-light', 'graphite']);
  });
});

describe('fonts', () => {
  const apple = FONT_PRESETS[0];
  it.each([
    [
      { fontPreset: 'custom', customSystemFont: "O'Neil Sans" },
      `'ONeil Sans', ${apple.sans}`,
      `'ONeil Sans', ${apple.display}`,
    ],
    [{ fontPreset: 'custom', customSystemFont: '   ' }, apple.sans, apple.display],
    [{ fontPreset: 'nope' }, apple.sans, apple.display],
    [{ fontPreset: 'serif' }, FONT_PRESETS[3].sans, FONT_PRESETS[3].display],
  ])('%j', (prefs, sans, display) => {
    expect(resolveFontStacks(prefs)).toEqual({ sans, display });
  });

  it('reports a family as installed only when a width differs by more than 0.4 px', () => {
    const widths = { "'PingFang SC', serif": 100.5, "'Menlo', monospace": 100.25, "'Inter', sans-serif": 100.41 };
    const ctx = {
      font: '',
      measureText() {
        const family = this.font.replace(/^36px /, '');
        return { width: widths[family] ?? 100 };
      },
    };
    expect(probeInstalledFonts(() => ctx)).toEqual(['PingFang SC', 'Inter']);
    expect(probeInstalledFonts(() => null)).toEqual([]);
    expect(
      probeInstalledFonts(() => {
        throw new Error('no canvas');
      }),
    ).toEqual([]);
    expect(PROBE_FONT_FAMILIES).toHaveLength(33);
  });
});

describe('language', () => {
  it.each([
    ['en', 'zh-CN', 'en'],
    ['zh-CN', 'en-US', 'zh-CN'],
    ['auto', 'zh-TW', 'zh-CN'],
    ['auto', 'fr-FR', 'en'],
    ['', 'ZH', 'zh-CN'],
    ['de', 'en-GB', 'en'],
    ['auto', '', 'zh-CN'],
  ])('resolveLocale(%j) with browser %j is %s', (language, browser, expected) => {
    expect(resolveLocale(language, browser)).toBe(expected);
  });

  it('gives English only for "en" and builds texts from arguments', () => {
    expect(uiText('en').app.loading).toBe('Loading Quillmere...');
    expect(uiText('fr').app.loading).toBe('正在加载Quillmere...');
    expect(uiText('zh-CN').app.completedUndo('写周报')).toBe('已完成「写周报」');
    expect(uiText('en').app.deletedUndo('Plan')).toBe('Deleted "Plan"');
    expect(uiText('en').settings.languageOptions.map((o) => o.label)).toEqual(['Auto', '中文', 'English']);
    expect(Object.keys(uiText('en'))).toEqual([
      'app',
      'panel',
      'capsule',
      'quickCapture',
      'timeRange',
      'settings',
      'calendar',
      'settingsDrawer',
      'dates',
      'priorities',
      'reminders',
      'aiActivity',
      'ambient',
      'appearance',
      'onboarding',
      'pet',
    ]);
  });

  // A text missing from one language would show as nothing there.
  it.each(Object.keys(uiText('en')))('section %s has the same keys in both languages', (section) => {
    // Keys all the way down; a list's length and a null (no text in that language) may differ.
    const shape = (value) =>
      value && typeof value === 'object' && !Array.isArray(value)
        ? Object.fromEntries(Object.entries(value).map(([k, v]) => [k, shape(v)]))
        : true;
    expect(shape(uiText('en')[section])).toEqual(shape(uiText('zh-CN')[section]));
  });

  // The screens read these names; a rename breaks a screen silently, so both languages must carry each.
  it.each(Object.entries(SHARED_KEYS))('section %s carries its shared keys in both languages', (section, keys) => {
    for (const locale of ['en', 'zh-CN']) {
      const missing = keys.split(' ').filter((key) => !(key in uiText(locale)[section]));
      expect(missing, locale).toEqual([]);
    }
    expect(Object.keys(uiText('en')[section]).sort()).toEqual(Object.keys(uiText('zh-CN')[section]).sort());
  });

  it('names the priority choices by code in both languages', () => {
    expect(priorityOptions('label', 'zh-CN').map((o) => o.label)).toEqual(['P0 必做', 'P1 优先', 'P2 常规', 'P3 稍后']);
    expect(priorityOptions('code', 'en')).toEqual([
      { value: 'P0', label: 'P0 Must', short: 'P0' },
      { value: 'P1', label: 'P1 High', short: 'P1' },
      { value: 'P2', label: 'P2 Norm', short: 'P2' },
      { value: 'P3', label: 'P3 Later', short: 'P3' },
    ]);
  });
});

describe('task rules', () => {
  it.each([
    [{}, false, false],
    [{}, true, true],
    [{ focusState: 'focusing' }, false, false],
    [{ focusState: 'waiting' }, false, true],
    [{ attentionMessage: 'look' }, false, true],
    [{ sourcePid: 0 }, false, true],
    [{ sourceCwd: '/tmp' }, false, true],
  ])('hasAgentContext(%j, %s) is %s', (task, force, expected) => {
    expect(hasAgentContext(task, force)).toBe(expected);
  });

  it('cycles the focus states', () => {
    expect(['focusing', 'waiting', 'needs_attention'].map(nextFocusState)).toEqual([
      'waiting',
      'needs_attention',
      'focusing',
    ]);
  });
});

afterEach(() => vi.restoreAllMocks());
