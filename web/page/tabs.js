// SPDX-License-Identifier: GPL-3.0-or-later
// A game handed from one tab to another of the same origin. A tab opened while another runs
// the game in progress may take that game over: it asks over the BroadcastChannel
// "zarn-tabs" for the run by its id; the tab that runs it stops its run, stores its journal
// and files, lets the run's lock go and answers; the asking tab then claims the lock and
// resumes the journal (runs.js). A channel reaches the pages of the same origin only.
//
//   const tabs = new TabHandover(gives)   gives(runId): a Promise of whether this tab ran the
//                                         run runId and gave it up (stopped, all stored)
//   tabs.canAsk                           whether there is a channel to ask on
//   await tabs.ask(runId)                 whether the tab that ran it gave it up (false when
//                                         no tab answered within ANSWER_TIME)

const CHANNEL = 'zarn-tabs';
const ANSWER_TIME = 5000;  // ms

export class TabHandover {
  constructor(gives) {
    this.gives = gives;
    this.channel = null;
    try {
      if (typeof BroadcastChannel === 'function') this.channel = new BroadcastChannel(CHANNEL);
    } catch {
      // refused where the site's storage is blocked: no game is handed over
    }
    if (this.channel) this.channel.onmessage = ({ data }) => this.asked(data);
  }

  get canAsk() {
    return this.channel !== null;
  }

  async asked(data) {
    if (!data || typeof data.take !== 'string' || typeof data.id !== 'string') return;
    if (await this.gives(data.take)) this.channel.postMessage({ given: data.take, id: data.id });
  }

  ask(runId) {
    if (!this.channel) return Promise.resolve(false);
    const id = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    return new Promise((resolve) => {
      const listen = new BroadcastChannel(CHANNEL);
      const over = (given) => {
        clearTimeout(timer);
        listen.close();
        resolve(given);
      };
      const timer = setTimeout(() => over(false), ANSWER_TIME);
      listen.onmessage = ({ data }) => {
        if (data && data.given === runId && data.id === id) over(true);
      };
      this.channel.postMessage({ take: runId, id });
    });
  }
}
