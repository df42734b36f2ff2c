-- The collector that keeps what a run leaves for the next (version 9), as it created its tables:
-- every score a row of its own, unverified ones too, before they were tallied.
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
    first_seen INTEGER, verified INTEGER NOT NULL DEFAULT 0, game TEXT,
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
CREATE TABLE key_salt(
    salt BLOB NOT NULL
);
CREATE TABLE player_keys(
    player TEXT PRIMARY KEY,
    key_hash TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE banned_keys(
    key_hash TEXT PRIMARY KEY
) WITHOUT ROWID;
CREATE TABLE banned_addresses(
    address_hash TEXT PRIMARY KEY
) WITHOUT ROWID;
CREATE TABLE games(
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL,
    scheme INTEGER NOT NULL,
    colors INTEGER NOT NULL,
    columns INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL,
    score INTEGER NOT NULL,
    state INTEGER NOT NULL,
    record TEXT NOT NULL,
    first_seen INTEGER
) WITHOUT ROWID;
CREATE TABLE days(date TEXT PRIMARY KEY, deal INTEGER NOT NULL, drawn_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE skipped_files(
    name TEXT PRIMARY KEY,
    reason TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE owner_refused_files(
    name TEXT PRIMARY KEY,
    player_key TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX owner_refused_by_player ON owner_refused_files(player_key);
CREATE TABLE started_files(
    name TEXT PRIMARY KEY,
    starts INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE cur_read(whole INTEGER NOT NULL);
INSERT INTO files VALUES('1700000060.M1.host', NULL), ('1700000120.M2.host', NULL),
    ('1700000200.M3.host', NULL);
INSERT INTO messages VALUES
    ('d867b9bd4d91d6936e1024cd133559cd591b3842cd1142b9bce5de0c1015c514', 'ala@x', 'Ala'),
    ('6cb3c2190fbac96ea43d6d4095138f9bce104243e8aa393d350a204f8357f950', 'bob@x', 'Bob'),
    ('0f5b1b1c6f0b5e4de0cbd2b1a3c47cbb5f1c3e0f0a4d9e8b7c6a5f4e3d2c1b0a', 'ala@x', 'Ala');
-- Ala's profile: a verified game with its record and two unverified scores, the second from a
-- later mail; Bob's: an unverified score and one verified before games were kept.
INSERT INTO scores VALUES
    ('Ala', 3, 5, 8, 8, 1, 1, 1, 312, 918, 1700000060, 1,
     '5a1d0c3e9b7f2a4c6e8d0b1f3a5c7e9d1b3f5a7c9e1d3b5f7a9c1e3d5b7f9a1c'),
    ('Ala', 3, 5, 8, 8, 1, 1, 2, 90, 77, 1700000060, 0, NULL),
    ('Ala', 3, 5, 8, 8, 1, 1, 3, 400, 78, 1700000200, 0, NULL),
    ('Bob', 3, 5, 8, 8, 1, 1, 1, 500, 3, 1700000120, 0, NULL),
    ('Bob', 0, 3, 8, 8, 0, 0, 1, 150, 5, 1700000120, 1, NULL);
INSERT INTO games VALUES
    ('5a1d0c3e9b7f2a4c6e8d0b1f3a5c7e9d1b3f5a7c9e1d3b5f7a9c1e3d5b7f9a1c', 'Ala', 3, 5, 8, 8, 1, 1,
     312, 12345, '12345:AAABAC', 1700000060);
INSERT INTO key_salt VALUES(zeroblob(32));
INSERT INTO player_keys VALUES
    ('Ala', 'c0ffee0c0ffee0c0ffee0c0ffee0c0ffee0c0ffee0c0ffee0c0ffee0c0ffee00');
INSERT INTO addresses VALUES('Ala', 'ala@x'), ('Bob', 'bob@x');
INSERT INTO player_names VALUES('ala', 'Ala'), ('bob', 'Bob');
INSERT INTO cur_read VALUES(1);
PRAGMA user_version = 9;
