// The strip on the today list while a starter task is still open.
import { Sparkles } from 'lucide-react';

const TEXTS = {
  zh: { text: '新手体验 · 勾掉示范任务即可熟悉核心玩法', guide: '速查卡', clear: '清空示例' },
  en: { text: 'Starter guide · Check off the sample tasks to explore', guide: 'Guide', clear: 'Clear' },
};

export function StarterBanner({ locale, onOpenGuide, onClear }) {
  const t = locale === 'en' ? TEXTS.en : TEXTS.zh;
  return (
    <div className="qm-starter-banner" data-testid="starter-banner">
      <Sparkles size={13} aria-hidden="true" />
      <span className="qm-starter-text">{t.text}</span>
      <button type="button" onClick={onOpenGuide}>
        {t.guide}
      </button>
      {onClear ? (
        <button type="button" onClick={onClear}>
          {t.clear}
        </button>
      ) : null}
    </div>
  );
}

const EMPTY_TEXTS = {
  zh: { load: '体验 3 条示范任务', guide: '30 秒速查卡' },
  en: { load: 'Load 3 Starter Tasks', guide: '30s Quick Guide' },
};

export function EmptyTodayStarter({ locale, onLoad, onOpenGuide }) {
  const t = locale === 'en' ? EMPTY_TEXTS.en : EMPTY_TEXTS.zh;
  return (
    <div className="qm-starter-empty">
      {onLoad ? (
        <button type="button" onClick={onLoad}>
          {t.load}
        </button>
      ) : null}
      <button type="button" onClick={onOpenGuide}>
        {t.guide}
      </button>
    </div>
  );
}
