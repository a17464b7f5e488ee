// The interface locale: "zh-CN" or "en".
export function browserLanguage() {
  return typeof navigator === 'undefined' ? '' : (navigator.language ?? '');
}

export function resolveLocale(language, fromBrowser = browserLanguage()) {
  if (language === 'en') return 'en';
  if (language === 'zh-CN') return 'zh-CN';
  if (!fromBrowser) return 'zh-CN';
  return String(fromBrowser).toLowerCase().startsWith('zh') ? 'zh-CN' : 'en';
}
