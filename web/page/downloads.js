// SPDX-License-Identifier: GPL-3.0-or-later
// Files the page gives the player: a download of bytes or text under a name, and the names
// of the files it saves, stamped with the local time they were saved at; and the name of a
// file the player gives it, as the page's messages say it.

const NAME_SHOWN = 60;

// The file's name, cut at 60 characters.
export function shownName(file) {
  const name = String(file.name || 'the file');
  return name.length > NAME_SHOWN ? `${name.slice(0, NAME_SHOWN)}\u2026` : name;
}

// zarn-KIND-YYYY-MM-DD-HHMMSS.EXTENSION, in local time.
export function stampedName(kind, extension, when = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  const day = `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}`;
  const time = `${two(when.getHours())}${two(when.getMinutes())}${two(when.getSeconds())}`;
  return `zarn-${kind}-${day}-${time}.${extension}`;
}

// Downloads data (a Uint8Array, a Blob, or a string written as UTF-8) as a file of that name.
export function download(name, data, type) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
