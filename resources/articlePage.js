// Page script of the article pages and of the loading page "articleHead.html".
//
// Page structure it expects:
//   - paragraphs: elements with class "section", in reading order, each with
//     the moment the recording reaches it: data-start="S" (seconds) and/or
//     data-time="MM:SS:HH" (minutes, seconds, hundredths); a paragraph with
//     neither is not followed;
//   - translations: blocks opened exactly as <div id="tran..." (for example
//     id="translationN"), inside or after their paragraph;
//   - messages: the element with id "loadingMessage" (made when missing);
//   - this script and "articlePage.css" by relative address, beside the page.
// Before this script runs, the page's "Variables" block sets displayTranslation,
// autoScroll, smoothScroll, offsetScroll, systemVersion and clientVersion.
//
// The application calls initArticlePage, showLoadingMessage,
// updateCurrentTime, getCurrentTime, setScrollSpeed, seek, hideTranslation,
// getRectForSelectedText, getRectForShareImage, onEndDragging, setCaretBrowsing and
// selectWordAtCaret, reads doubleClicksTaken, and
// sets lastSection, forceGoto and doubleClickInterval. The page calls the application by navigating to
// jsBridge://audioPlayer/<function>?<key>=<value>?<key>=<value>.

var lastSection = 0; // number of the highlighted paragraph, from 1; 0 for none
var forceGoto = false; // go to the current paragraph at the next update
var scrollSpeed = 10;
var pageTime = 0; // the last position the page was given or chosen, in seconds

var articleSections = [];
var userScrolled = false;
var bridgeQueue = [];
var bridgeBusy = false;
var scrollAnimation = null;
// A click on a paragraph waits this long (ms) in case it is the first of a
// double click, which selects a word instead of moving playback.
var doubleClickInterval = 400;
var pendingSectionClick = null;
// The double clicks this page has taken in, counted when they are over (the
// word is selected by then): the application reads the selection a double
// click made as soon as the page counts it.
var doubleClicksTaken = 0;
document.addEventListener('dblclick', function () { doubleClicksTaken++; }, true);

if (typeof displayTranslation === 'undefined') var displayTranslation = true;
if (typeof autoScroll === 'undefined') var autoScroll = true;
if (typeof smoothScroll === 'undefined') var smoothScroll = true;
if (typeof offsetScroll === 'undefined') var offsetScroll = -30;

// "MM:SS:HH" in seconds; NaN when the text is not of that form.
function parseSectionTime(text) {
    var parts = /^\s*(\d+):(\d+):(\d+)\s*$/.exec(text || '');
    if (!parts) return NaN;
    return parseInt(parts[1], 10) * 60 + parseInt(parts[2], 10) + parseInt(parts[3], 10) / 100;
}

// Seconds as "MM:SS:HH", the form the application reads back.
function formatSectionTime(seconds) {
    var hundredths = Math.round(seconds * 100);
    function two(n) { return (n < 10 ? '0' : '') + n; }
    return two(Math.floor(hundredths / 6000)) + ':' + two(Math.floor(hundredths / 100) % 60) + ':' +
        two(hundredths % 100);
}

// One bridge call at a time: navigations started in the same moment would
// cancel each other.
function callBridge(call) {
    bridgeQueue.push('jsBridge://audioPlayer/' + call);
    if (!bridgeBusy) sendNextBridgeCall();
}

function sendNextBridgeCall() {
    if (bridgeQueue.length === 0) {
        bridgeBusy = false;
        return;
    }
    bridgeBusy = true;
    window.location.href = bridgeQueue.shift();
    window.setTimeout(sendNextBridgeCall, 30);
}

function initArticlePage() {
    articleSections = [];
    var elements = document.querySelectorAll('.section');
    for (var i = 0; i < elements.length; i++) {
        var element = elements[i];
        var time = (element.getAttribute('data-time') || '').trim();
        var start = parseFloat(element.getAttribute('data-start'));
        if (!isFinite(start)) start = parseSectionTime(time);
        if (!isFinite(start)) continue;
        if (isNaN(parseSectionTime(time))) time = formatSectionTime(start);
        articleSections.push({ element: element, start: start, time: time });
        element.articleSectionNumber = articleSections.length;
        if (!element.articleSectionBound) {
            element.articleSectionBound = true;
            element.addEventListener('click', onSectionClick);
        }
    }
    hideTranslation();
    document.documentElement.setAttribute('data-initialized', '1');
}

function onSectionClick(event) {
    var target = event.target;
    if (target && target.closest && target.closest('a, img')) return;
    if (pendingSectionClick !== null) {
        window.clearTimeout(pendingSectionClick);
        pendingSectionClick = null;
    }
    if (event.detail > 1) return; // the second click of a double click
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) return; // the reader is selecting text
    var number = this.articleSectionNumber;
    if (event.detail === 1) {
        pendingSectionClick = window.setTimeout(function () {
            pendingSectionClick = null;
            playSection(number);
        }, doubleClickInterval);
        return;
    }
    playSection(number); // a click from the keyboard or a script
}

function playSection(number) {
    var section = articleSections[number - 1];
    if (!section) return;
    pageTime = section.start;
    userScrolled = false;
    highlightSection(number);
    callBridge('playSection?sectionTime=' + section.time);
}

function showLoadingMessage(message) {
    var box = document.getElementById('loadingMessage');
    if (!box) {
        box = document.createElement('div');
        box.id = 'loadingMessage';
        document.body.insertBefore(box, document.body.firstChild);
    }
    box.innerHTML = message;
    box.style.display = 'block';
}

// The paragraph playing at `seconds`, from 1; 0 before the first.
function sectionAt(seconds) {
    var found = 0;
    for (var i = 0; i < articleSections.length; i++) {
        if (articleSections[i].start <= seconds + 0.05) found = i + 1;
        else break;
    }
    return found;
}

function highlightSection(number) {
    for (var i = 0; i < articleSections.length; i++) {
        articleSections[i].element.classList.toggle('current', i + 1 === number);
    }
    lastSection = number;
}

function updateCurrentTime(seconds) {
    pageTime = seconds;
    var number = sectionAt(seconds);
    if (number === 0) return;
    if (number === lastSection && !forceGoto) return;
    var previous = lastSection;
    var forced = forceGoto;
    forceGoto = false;
    highlightSection(number);
    if (forced || (autoScroll && !userScrolled)) scrollToSection(number);
    if (!forced) userScrolled = false;
    // The application may pause between paragraphs: tell it each time the
    // recording moves on into the next one.
    if (!forced && previous !== 0 && number === previous + 1) {
        callBridge('section?section=' + number + '?currentTime=' + seconds);
    }
}

function getCurrentTime() {
    return pageTime;
}

// What sectionAt() counts with, for the application to tell when the
// recording reaches another paragraph.
function getSectionStarts() {
    return articleSections.map(function (section) { return section.start; }).join(',');
}

function setScrollSpeed(speed) {
    var value = parseFloat(speed);
    if (!isNaN(value) && value >= 0) scrollSpeed = value;
}

// The end point of a loop was set: show its paragraph.
function seek(seconds) {
    var value = parseFloat(seconds);
    if (isNaN(value)) return;
    lastSection = 0;
    forceGoto = true;
    updateCurrentTime(value);
}

function hideTranslation() {
    var blocks = document.querySelectorAll('[id^="tran"]');
    for (var i = 0; i < blocks.length; i++) {
        blocks[i].style.display = displayTranslation ? '' : 'none';
    }
}

function getRectForSelectedText() {
    var selection = window.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return '';
    var rect = selection.getRangeAt(0).getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height].map(Math.round).join(',');
}

// Where the share icon is, as getRectForSelectedText tells a selection's
// place; '' for a page without one.
function getRectForShareImage() {
    var image = document.querySelector('.shareImage');
    if (!image) return '';
    var rect = image.getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height].map(Math.round).join(',');
}

// The reader scrolled the page: leave it where it is until the next paragraph.
function onEndDragging() {
    userScrolled = true;
    if (scrollAnimation !== null) {
        window.cancelAnimationFrame(scrollAnimation);
        scrollAnimation = null;
    }
}

function scrollToSection(number) {
    var section = articleSections[number - 1];
    if (!section) return;
    var top = section.element.getBoundingClientRect().top + window.pageYOffset;
    var target = Math.max(0, top + offsetScroll);
    if (scrollAnimation !== null) {
        window.cancelAnimationFrame(scrollAnimation);
        scrollAnimation = null;
    }
    var duration = Math.min(1500, scrollSpeed * 8);
    if (!smoothScroll || duration <= 0) {
        window.scrollTo(0, target);
        return;
    }
    var from = window.pageYOffset;
    var begin = null;
    function step(now) {
        if (begin === null) begin = now;
        var t = Math.min(1, (now - begin) / duration);
        var eased = t * (2 - t);
        window.scrollTo(0, from + (target - from) * eased);
        scrollAnimation = t < 1 ? window.requestAnimationFrame(step) : null;
    }
    scrollAnimation = window.requestAnimationFrame(step);
}

// Caret browsing: a caret that the arrow keys move through the text (Ctrl
// by words, Up and Down by lines, Home and End to the line's ends, with
// Ctrl the page's), Shift with them selecting, so that a word can be chosen
// without a mouse. The application turns it on and off and hands the page
// only these keys. Shift with Left, Right, Home or End selects from the
// paragraph being read also without the caret.
var caretBrowsing = false;
var caretSteps = {
    ArrowLeft: ['backward', 'character', 'word'],
    ArrowRight: ['forward', 'character', 'word'],
    ArrowUp: ['backward', 'line', null],
    ArrowDown: ['forward', 'line', null],
    Home: ['backward', 'lineboundary', 'documentboundary'],
    End: ['forward', 'lineboundary', 'documentboundary']
};

function setCaretBrowsing(on) {
    caretBrowsing = !!on;
    var selection = window.getSelection();
    if (caretBrowsing && (selection.rangeCount === 0 || !nodeInSight(selection.focusNode))) {
        placeCaretAtReadingPosition();
    }
    drawCaret();
    return caretBrowsing;
}

function nodeInSight(node) {
    var element = node && (node.nodeType === 1 ? node : node.parentElement);
    if (!element || !element.getClientRects().length) return false;
    var rect = element.getBoundingClientRect();
    return rect.bottom > 0 && rect.top < window.innerHeight;
}

// The start of the paragraph being read, or else of the first one in sight.
function placeCaretAtReadingPosition() {
    var start = document.querySelector('.section.current');
    if (!start) {
        var sections = document.querySelectorAll('.section');
        for (var i = 0; i < sections.length && !start; i++) {
            if (nodeInSight(sections[i])) start = sections[i];
        }
    }
    var walker = document.createTreeWalker(start || document.body, NodeFilter.SHOW_TEXT, {
        acceptNode: function (node) {
            var shown = node.parentElement && node.parentElement.getClientRects().length > 0;
            return shown && /\S/.test(node.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
        }
    });
    var text = walker.nextNode();
    var selection = window.getSelection();
    if (!text) {
        selection.removeAllRanges();
        return;
    }
    selection.collapse(text, text.data.search(/\S/));
}

function selectionInText(selection) {
    return selection.rangeCount > 0 && selection.focusNode &&
        (selection.focusNode.nodeType === 3 || selection.focusNode.childNodes.length > 0);
}

// With nothing selected but a caret, the word at the caret is selected;
// answers the selection.
function selectWordAtCaret() {
    var selection = window.getSelection();
    if (selection.rangeCount > 0 && selection.isCollapsed && selectionInText(selection)) {
        selection.modify('move', 'forward', 'character');
        selection.modify('move', 'backward', 'word');
        selection.modify('extend', 'forward', 'word');
        if (!/\S/.test(selection.toString())) {
            // the caret stood after the last word of its line
            selection.modify('move', 'backward', 'word');
            selection.modify('extend', 'forward', 'word');
        }
        drawCaret();
    }
    return selection.toString();
}

document.addEventListener('keydown', function (event) {
    var step = !event.altKey && !event.metaKey && caretSteps[event.key];
    if (!step || (event.ctrlKey && !step[2])) return;
    // Without the caret, Shift and the keys along a line still select.
    if (!caretBrowsing && !(event.shiftKey && step[1] !== 'line')) return;
    event.preventDefault();
    var selection = window.getSelection();
    if (selection.rangeCount === 0) {
        placeCaretAtReadingPosition();
        if (selection.rangeCount === 0) return;
    }
    selection.modify(event.shiftKey ? 'extend' : 'move', step[0], event.ctrlKey ? step[2] : step[1]);
    drawCaret();
    var caret = caretRect(selection);
    if (caret && (caret.top < 0 || caret.bottom > window.innerHeight)) {
        window.scrollBy(0, caret.top < 0 ? caret.top - 20 : caret.bottom - window.innerHeight + 20);
    }
}, true);

document.addEventListener('selectionchange', function () {
    if (caretBrowsing) drawCaret();
});

// The focus end of the selection, in the view's coordinates.
function caretRect(selection) {
    if (selection.rangeCount === 0 || !selection.focusNode) return null;
    var range = document.createRange();
    range.setStart(selection.focusNode, selection.focusOffset);
    range.collapse(true);
    var rect = range.getClientRects()[0] || range.getBoundingClientRect();
    if (!rect || rect.height === 0) {
        var element = selection.focusNode.nodeType === 1 ? selection.focusNode
                                                         : selection.focusNode.parentElement;
        if (!element) return null;
        var box = element.getBoundingClientRect();
        return { left: box.left, top: box.top, bottom: box.top + 20, height: 20 };
    }
    return rect;
}

// A page draws no caret outside editable text: this one is ours.
function drawCaret() {
    var caret = document.getElementById('readingCaret');
    var selection = window.getSelection();
    var rect = caretBrowsing && selection.isCollapsed ? caretRect(selection) : null;
    if (!rect) {
        if (caret) caret.style.display = 'none';
        return;
    }
    if (!caret) {
        caret = document.createElement('div');
        caret.id = 'readingCaret';
        caret.setAttribute('aria-hidden', 'true');
        document.body.appendChild(caret);
    }
    caret.style.left = (rect.left + window.pageXOffset) + 'px';
    caret.style.top = (rect.top + window.pageYOffset) + 'px';
    caret.style.height = rect.height + 'px';
    caret.style.display = 'block';
}
