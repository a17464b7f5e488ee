// Texts of the ambient sound: the header's button, the popover, its four kinds and its status.
export default {
  zh: {
    buttonTitle: '环境音与免打扰',
    buttonName: 'Quillmere沉浸',
    title: 'Quillmere环境音',
    kinds: { off: '关闭', rain: '微雨', stream: '溪流', forest: '林风' },
    volume: '环境音量',
    statusPausedByDnd: '免打扰静音中',
    statusOff: '离线柔声',
    presentationDnd: '投屏免打扰',
    presentationOn: '已开启',
    presentationOff: '隐藏胶囊',
    quickGuide: '30 秒上手速查卡',
  },
  en: {
    buttonTitle: 'Ambient & DND',
    buttonName: 'Immersion',
    title: 'Quillmere Ambient Sound',
    kinds: { off: 'Off', rain: 'Rain', stream: 'Stream', forest: 'Forest' },
    volume: 'Ambient sound volume',
    statusPausedByDnd: 'Paused by DND',
    statusOff: 'Offline Audio',
    presentationDnd: 'Presentation DND',
    presentationOn: 'On',
    presentationOff: 'Off',
    quickGuide: '30-Second Quick Guide',
  },
};
