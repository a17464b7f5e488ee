// Texts of the companion pet: lines by drawing and mood, greetings by time of day, focus milestones.
export default {
  zh: {
    lines: {
      dewdrop: {
        idle: ['水面平静，随时出发', '慢慢来，我在这儿陪你'],
        focusing: ['静心推进中，稳稳的', '涟漪轻轻，守住这一件事'],
        celebrating: ['太棒啦，又点亮一颗嫩芽！', '完成得漂亮，轻轻鼓掌'],
        reminder: ['起身喝口水，伸个懒腰吧', '眼睛歇一下，回来更清醒'],
        sleepy: ['夜深了，早点收工休息哦', '打个哈欠…记得照顾好自己'],
        petted: ['嘿嘿，被摸头能量 +1', '轻拍Quillmere，好运荡开来～', '继续加油，你做得很好'],
      },
      cat: {
        idle: ['喵～今天想先做哪一件？', '伸个懒腰，随时开工'],
        focusing: ['戴好耳机，陪你一起专注', '嘘，我在旁边安静守着你'],
        celebrating: ['喵呜！完美收下一项！', '击掌！离收工又近一步'],
        reminder: ['喵！该喝水放松一下啦', '别盯太久屏幕，眨眨眼～'],
        sleepy: ['呼噜呼噜…该准备收工啦', '困困的，明天再继续吧'],
        petted: ['呼噜呼噜～最喜欢被撸啦', '蹭蹭你，专注力满格！', '喵～给你递上今日好运'],
      },
      otter: {
        idle: ['阿獭待命中，捧好小贝壳', '今天也按自己的节奏来'],
        focusing: ['全神贯注模式 ON！', '稳住节奏，一块块拿下'],
        celebrating: ['耶！任务通关 +1！', '漂亮操作，阿獭点赞！'],
        reminder: ['咕嘟咕嘟，补水时间到！', '站起来晃两下再继续吧'],
        sleepy: ['电量偏低…建议早点休息', '夜深啦，存档准备收工'],
        petted: ['+1 心情值！继续冲鸭', '阿獭开心得原地蹦两下', '被投喂鼓励，元气满满！'],
      },
    },
    milestones: {
      deep90: '已深度专注 90 分钟+！超稳，记得喝口水',
      flow45: '专注已满 45 分钟，状态正好～',
    },
    greetings: {
      morning: '早安日光！伸个懒腰轻盈开跑',
      noon: '午间小憩喝口热茶，慢慢来',
      afternoon: '午后咖啡节奏，稳步推进中',
      evening: '落日温柔，注意护眼别太累',
      night: '月牙挂起啦，早点收工休息哦',
    },
    tooltipSuffix: ' · 点击撸一撸',
  },
  en: {
    lines: {
      dewdrop: {
        idle: ['Calm waters, ready when you are', 'Taking it gently, right beside you'],
        focusing: ['Steady flow, one thing at a time', 'Quiet ripples, deep focus'],
        celebrating: ['Another sprout lit! Nicely done', 'Clean finish, gentle applause'],
        reminder: ['Time for a sip of water & stretch', 'Rest your eyes for a moment'],
        sleepy: ['Getting late—remember to wrap up', 'Yawn... take care of yourself'],
        petted: ['Headpat received, +1 calm energy', 'Gentle ripples, good momentum!'],
      },
      cat: {
        idle: ['Meow~ What shall we tackle first?', 'Stretching paws, ready to roll'],
        focusing: ['Headphones on, focusing with you', 'Quietly keeping watch beside you'],
        celebrating: ['Purr-fect! Another task done!', 'High paw! One step closer'],
        reminder: ['Meow! Hydrate & look away a bit', 'Quick stretch break?'],
        sleepy: ['Purrr... almost time to wrap up', 'Sleepy paws, rest well tonight'],
        petted: ['Purring happily~ focus boosted!', 'Nuzzle! You are doing great'],
      },
      otter: {
        idle: ['Otter ready, holding lucky shell', 'Steady pace, zero rush'],
        focusing: ['Focus mode ON!', 'Locked in, crushing it step by step'],
        celebrating: ['Quest cleared +1!', 'Nice move! Otter approves'],
        reminder: ['Hydration check! Grab some water', 'Quick stretch checkpoint!'],
        sleepy: ['Low battery... time to save & rest', 'Late night—wrap up soon'],
        petted: ['+1 Morale! Let us keep going', 'Happy otter hop!'],
      },
    },
    milestones: {
      deep90: '90m+ deep flow! Hydrate & stretch soon',
      flow45: '45m+ steady focus! Keeping great pace',
    },
    greetings: {
      morning: 'Morning sunbeam! Stretch & start light',
      noon: 'Midday tea break—pace gently',
      afternoon: 'Afternoon coffee rhythm, steady flow',
      evening: 'Warm sunset glow—go easy on your eyes',
      night: 'Moonlit hours—remember to wrap up',
    },
    tooltipSuffix: ' · Click to pet',
  },
};
