-- The first released collector: no verification, no owners of names, no arrival times.
CREATE TABLE files(name TEXT PRIMARY KEY, rejection TEXT) WITHOUT ROWID;
CREATE TABLE messages(key TEXT PRIMARY KEY, sender TEXT NOT NULL, player TEXT NOT NULL)
    WITHOUT ROWID;
CREATE TABLE scores(
    player TEXT NOT NULL, scheme INTEGER NOT NULL, colors INTEGER NOT NULL,
    columns INTEGER NOT NULL, rows INTEGER NOT NULL, refill INTEGER NOT NULL,
    shift_right INTEGER NOT NULL, entry INTEGER NOT NULL, score INTEGER NOT NULL,
    tag INTEGER NOT NULL, message TEXT NOT NULL,
    PRIMARY KEY(player, scheme, colors, columns, rows, refill, shift_right, entry, score, tag)
) WITHOUT ROWID;
INSERT INTO files VALUES('1.a', NULL), ('2.b', NULL), ('3.c', 'brak załącznika WDW.txt');
INSERT INTO messages VALUES('id:a@x', 'Ala@X', 'Ala'), ('id:b@x', 'bob@x', 'Bob');
INSERT INTO scores VALUES
    ('Ala', 3, 5, 8, 8, 1, 1, 1, 312, 11, 'id:a@x'),
    ('Ala', 3, 5, 8, 8, 1, 1, 2, 200, 12, 'id:a@x'),
    ('Bob', 3, 5, 8, 8, 1, 1, 1, 312, 21, 'id:b@x'),
    ('Bob', 0, 3, 8, 8, 0, 0, 1, 150, 22, 'id:b@x');
