-- The collector whose messages are known by the SHA-256 of their identity (version 6), as it
-- created its tables, before players' keys, kept games, days and what a run keeps for the next.
CREATE TABLE files(
    name TEXT PRIMARY KEY,
    rejection TEXT
) WITHOUT ROWID;
CREATE TABLE messages(
    key TEXT PRIMARY KEY,
    sender TEXT NOT NULL,
    player TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE scores(
    player TEXT NOT NULL,
    scheme INTEGER NOT NULL,
    colors INTEGER NOT NULL,
    columns INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL,
    entry INTEGER NOT NULL,
    score INTEGER NOT NULL,
    tag INTEGER NOT NULL,
    first_seen INTEGER, verified INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(player, scheme, colors, columns, rows, refill, shift_right, entry, score, tag)
) WITHOUT ROWID;
CREATE TABLE addresses(
    player TEXT NOT NULL,
    address TEXT NOT NULL,
    PRIMARY KEY(player, address)
) WITHOUT ROWID;
CREATE TABLE removed_players(
    player TEXT PRIMARY KEY
) WITHOUT ROWID;
CREATE TABLE player_names(
    key TEXT PRIMARY KEY,
    player TEXT NOT NULL
) WITHOUT ROWID;
INSERT INTO files VALUES('1700000060.M1.host', NULL), ('1700000120.M2.host', NULL),
    ('1700000180.M3.host', 'nazwa gracza należy do innego adresu');
INSERT INTO messages VALUES
    ('d867b9bd4d91d6936e1024cd133559cd591b3842cd1142b9bce5de0c1015c514', 'ala@x', 'Ala'),
    ('6cb3c2190fbac96ea43d6d4095138f9bce104243e8aa393d350a204f8357f950', 'bob@x', 'Bob');
INSERT INTO scores VALUES
    ('Ala', 3, 5, 8, 8, 1, 1, 1, 312, 918, 1700000060, 1),
    ('Ala', 3, 5, 8, 8, 1, 1, 2, 90, 77, 1700000060, 0),
    ('Bob', 3, 5, 8, 8, 1, 1, 1, 500, 3, 1700000120, 0),
    ('Bob', 0, 3, 8, 8, 0, 0, 1, 150, 5, 1700000120, 1);
INSERT INTO addresses VALUES('Ala', 'ala@x'), ('Bob', 'bob@x');
INSERT INTO player_names VALUES('ala', 'Ala'), ('bob', 'Bob');
PRAGMA user_version = 6;
