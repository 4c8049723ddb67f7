"""Checks the audit journal of a database file from outside the application: every entry's
SHA-256 recomputed from its six fields joined with "|", and each entry chained to the previous one.
Prints {"intact": bool, "total": n, "anomalieIndex": k?} as JSON."""
import hashlib
import json
import sqlite3
import sys

rows = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True).execute(
    "SELECT horodatage, utilisateur, action, cible, details, hash_precedent, hash_courant "
    "FROM journal ORDER BY horodatage, id").fetchall()
expected = "0" * 64
for index, (horodatage, utilisateur, action, cible, details, precedent, courant) in enumerate(rows):
    text = "|".join([precedent, horodatage, utilisateur, action, cible, details])
    if precedent != expected or hashlib.sha256(text.encode("utf-8")).hexdigest() != courant:
        print(json.dumps({"intact": False, "total": len(rows), "anomalieIndex": index}))
        sys.exit(0)
    expected = courant
print(json.dumps({"intact": True, "total": len(rows)}))
