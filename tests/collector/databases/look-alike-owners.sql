-- The collector once names had owners, arrival times and verification, told apart by their
-- exact spelling: "ala" came before "Ala", and "Bob" before arrival times before "Bоb" (a
-- Cyrillic о), each pair from two addresses.
CREATE TABLE files(name TEXT PRIMARY KEY, rejection TEXT) WITHOUT ROWID;
CREATE TABLE messages(key TEXT PRIMARY KEY, sender TEXT NOT NULL, player TEXT NOT NULL)
    WITHOUT ROWID;
CREATE TABLE scores(
    player TEXT NOT NULL, scheme INTEGER NOT NULL, colors INTEGER NOT NULL,
    columns INTEGER NOT NULL, rows INTEGER NOT NULL, refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL, entry INTEGER NOT NULL, score INTEGER NOT NULL,
    tag INTEGER NOT NULL, message TEXT NOT NULL, first_seen INTEGER,
    verified INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(player, scheme, colors, columns, rows, refill, shift_right, entry, score, tag)
) WITHOUT ROWID;
CREATE TABLE addresses(player TEXT NOT NULL, address TEXT NOT NULL,
    PRIMARY KEY(player, address)) WITHOUT ROWID;
CREATE TABLE removed_players(player TEXT PRIMARY KEY) WITHOUT ROWID;
INSERT INTO files VALUES('1.a', NULL), ('2.b', NULL), ('3.c', NULL), ('4.d', NULL);
INSERT INTO messages VALUES('id:a@x', 'ola@x', 'ala'), ('id:b@x', 'ala@x', 'Ala'),
    ('id:c@x', 'bob@x', 'Bob'), ('id:d@x', 'bob@home', 'Bоb');
INSERT INTO scores VALUES
    ('ala', 3, 5, 8, 8, 1, 1, 1, 200, 11, 'id:a@x', 1700000000, 0),
    ('Ala', 3, 5, 8, 8, 1, 1, 1, 300, 21, 'id:b@x', 1700086400, 0),
    ('Bob', 3, 5, 8, 8, 1, 1, 1, 100, 31, 'id:c@x', NULL, 0),
    ('Bоb', 3, 5, 8, 8, 1, 1, 1, 150, 41, 'id:d@x', 1600000000, 0);
INSERT INTO addresses VALUES('ala', 'ola@x'), ('Ala', 'ala@x'), ('Bob', 'bob@x'),
    ('Bоb', 'bob@home');
PRAGMA user_version = 4;
