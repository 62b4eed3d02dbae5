// SPDX-License-Identifier: GPL-3.0-or-later
// Functions the saved-game tests run inside the page (sent whole to the browser, so each
// stands alone): confirm() answered as a person would, and a file dropped on the page.

// From now on confirm() answers answer, and keeps each question it was asked in
// window.zarnTestAsked (a reload forgets both).
export function answerConfirm(answer) {
  window.zarnTestAsked = window.zarnTestAsked || [];
  window.confirm = (text) => {
    window.zarnTestAsked.push(String(text));
    return answer;
  };
  return true;
}

// The questions confirm() was asked since answerConfirm.
export function confirmsAsked() {
  return window.zarnTestAsked || [];
}

// A file of that name and bytes dragged over the page and dropped on its heading, as the
// browser delivers a file dropped from another program; whether the page took the drop
// (prevented the browser's own handling).
export function dropFile(name, bytes) {
  const data = new DataTransfer();
  data.items.add(new File([new Uint8Array(bytes)], name, { type: 'application/octet-stream' }));
  const target = document.querySelector('h1');
  let taken = true;
  for (const type of ['dragenter', 'dragover', 'drop']) {
    const event = new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true });
    target.dispatchEvent(event);
    if (type !== 'dragenter') taken = taken && event.defaultPrevented;
  }
  return taken;
}

// The outline of the element the focus is on (or of the label of a file field, which is its
// button), and whether the focus counts as the keyboard's.
export function focusedRing() {
  const a = document.activeElement;
  const shown = a.type === 'file' ? a.labels[0] : a;
  const style = getComputedStyle(shown);
  return { id: a.id, visible: a.matches(':focus-visible'), outline: style.outlineStyle, width: style.outlineWidth };
}
