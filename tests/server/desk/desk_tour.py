#!/usr/bin/env python3
"""A tour of the staff desk in pictures: the real server on loopback, filled with a week's worth
of poll votes, photos and messages, then every page in English and Welsh in headless Chromium.
PNGs of every page go to --out; small JPEGs of a few go to --docs for the READMEs.

    desk_tour.py --server BIN --seed DIR --sample DIR --photos DIR --out DIR [--docs DIR]
"""

import argparse
import glob
import os
import time

import deskkit

NAME, PASSWORD = "sian", "a good long password"

MESSAGES = [
    ("Fy nghi Pero", "Mae Pero yn hoffi rhedeg ar y traeth bob bore. Helo Bramble!"),
    ("A question for Fidget", "Does Fidget like carrots? Our dog Biscuit loves them."),
    ("Birthday", "It's my dog Tilly's birthday on Saturday, she is 5!"),
]
PHOTOS = [
    ("Rex loves the ball!", "on_air"),
    ("Nel ar y soffa", None),
    ("Our puppy Mabli", "not_for_broadcast"),
    ("Bisged yn yr ardd", None),
]
# Docs pictures: (page, language, file name)
DOCS = [("signin", "en", "signin-en"), ("poll", "en", "poll-en"), ("poll", "cy", "poll-cy"),
        ("photos", "en", "photos-en"), ("messages", "cy", "messages-cy"), ("videos", "en", "videos-en"),
        ("review", "en", "document-review-en"), ("outbox", "cy", "outbox-cy")]


def fill(server, photos):
    # Last week's poll with its final count, then this week's.
    for label, n in [("Nôl y bêl", 41), ("Tynnu'r rhaff", 23), ("Chwarae cuddio", 30)]:
        for _ in range(n):
            server.vote(label)
    server.admin("poll", "set", "--cy", "Pa liw yw dy gi?", "Brown", "Du a gwyn", "Euraidd",
                 "--en", "What colour is your dog?", "Brown", "Black and white", "Golden")
    for label, n in [("Brown", 37), ("Du a gwyn", 52), ("Euraidd", 21)]:
        for _ in range(n):
            server.vote(label)
    pictures = sorted(glob.glob(os.path.join(photos, "*.jpg")))
    for i, (text, _) in enumerate(PHOTOS):
        name = server.upload_photo(open(pictures[i % len(pictures)], "rb").read())
        server.send_mail(to_email=deskkit.SHOW_MAILBOX, from_email="family@example.org", message=text,
                         subject="Photo from Bramble a Fidget", attachment=name, include_glimmet="true")
    for subject, text in MESSAGES:
        server.send_mail(to_email=deskkit.SHOW_MAILBOX, from_email="child@example.org", subject=subject,
                         message=text, include_glimmet="yes")


def mark_photos(b, desk):
    b.get(desk + "/en/photos")
    by_text = {item.find_element("css selector", ".text").text: item.get_attribute("data-id")
               for item in b.find_all(".photo-grid .item")}
    for text, mark in PHOTOS:
        if mark:
            item = f"#item-{by_text[text]}"
            b.submit(item + (" .mark-on-air" if mark == "on_air" else " .mark-not"), confirm=False)
            b.wait_for(lambda: b.find_all(".notice.ok"))


def main():
    parser = argparse.ArgumentParser()
    for name in ["--server", "--seed", "--sample", "--photos", "--out"]:
        parser.add_argument(name, required=True)
    parser.add_argument("--docs")
    args = parser.parse_args()
    relay = deskkit.SmtpRelay(refuse=1)
    server = deskkit.DeskServer(os.path.abspath(args.server), os.path.abspath(args.seed),
                                os.path.abspath(args.sample),
                                ["--smtp", f"smtp://127.0.0.1:{relay.port}", "--vote-limit", "100000"])
    server.add_staff(NAME, PASSWORD)
    server.start()
    b = deskkit.Browser(os.path.abspath(args.out), width=1280, height=900)
    try:
        fill(server, args.photos)
        b.get(server.desk + "/en/signin")
        pages = {"signin": lambda lang: b.get(f"{server.desk}/{lang}/signin")}
        for lang in ["en", "cy"]:
            pages["signin"](lang)
            b.shot(f"{lang}-signin")
        b.sign_in(server.desk, NAME, PASSWORD)
        mark_photos(b, server.desk)
        # A new version of the English texts waiting to be published.
        b.get(server.desk + "/en/documents")
        text = server.app_get("xml/lang_en.xml")[2].decode()
        changed = os.path.join(server.dir, "lang_en.xml")
        with open(changed, "w", encoding="utf-8") as f:
            f.write(text.replace("Thank you!", "Thank you so much!", 1).replace("Subject:", "Your subject:", 1))
        b.find("#file-lang_en").send_keys(changed)
        b.find("#doc-lang_en form.upload button[type=submit]").click()
        b.wait_for(lambda: "/review/" in b.url_path())
        review = b.url_path()[4:]
        time.sleep(3)  # the outbox's first mail meets the refusing relay
        for page in ["poll", "photos", "messages", "videos", "documents", "outbox", "review"]:
            for lang in ["en", "cy"]:
                b.get(f"{server.desk}/{lang}/{review if page == 'review' else page}")
                b.shot(f"{lang}-{page}")
                if args.docs:
                    for name, want_lang, file_name in DOCS:
                        if name == page and want_lang == lang:
                            os.makedirs(args.docs, exist_ok=True)
                            path = b.shot(file_name, fmt="jpeg", quality=70, scale=0.75)
                            os.replace(path, os.path.join(args.docs, file_name + ".jpg"))
        if args.docs:
            b.get(server.desk + "/en/signin")
            b.driver.delete_all_cookies()
            b.get(server.desk + "/en/signin")
            path = b.shot("signin-en", fmt="jpeg", quality=70, scale=0.75)
            os.replace(path, os.path.join(args.docs, "signin-en.jpg"))
        print("[ DeskTour ] pictures in " + os.path.abspath(args.out))
    finally:
        b.quit()
        server.stop()
        relay.close()


if __name__ == "__main__":
    main()
